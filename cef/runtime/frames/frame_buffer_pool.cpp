#include "runtime/frames/frame_buffer_pool.h"

#include <utility>

#include "runtime/frames/frame_budget.h"

namespace cef_frames {

std::shared_ptr<FrameBufferPool> FrameBufferPool::Create(size_t max_kept) {
  return std::shared_ptr<FrameBufferPool>(new FrameBufferPool(max_kept));
}

FrameBufferPool::~FrameBufferPool() { Clear(); }

void FrameBufferPool::Clear() {
  std::vector<Idle> idle;
  {
    std::lock_guard lock(mutex_);
    idle.swap(idle_);
    idle_bytes_ = 0;
  }
  for (Idle& each : idle) {
    std::vector<uint8_t>().swap(each.buffer);
    if (each.budgeted) FrameBudget::Process().Release(each.budgeted, true);
  }
}

void FrameBufferPool::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  Clear();
}

std::shared_ptr<PaintedFrame> FrameBufferPool::NewFrame(size_t budgeted) {
  auto* frame = new PaintedFrame;
  frame->budgeted = budgeted;
  size_t idle_budgeted = 0;
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      idle_bytes_ -= idle_.back().buffer.capacity();
      frame->bgra = std::move(idle_.back().buffer);
      idle_budgeted = idle_.back().budgeted;
      idle_.pop_back();
    }
  }
  // The new frame took bytes of its own.
  if (idle_budgeted) FrameBudget::Process().Release(idle_budgeted, true);
  // Runs on whichever thread drops the last reference.
  auto recycle = [pool = weak_from_this(), budgeted](PaintedFrame* gone) {
    if (auto owner = pool.lock()) {
      owner->Keep(std::move(gone->bgra), budgeted);
    } else {
      std::vector<uint8_t>().swap(gone->bgra);
      if (budgeted) FrameBudget::Process().Release(budgeted);
    }
    delete gone;
  };
  return std::shared_ptr<PaintedFrame>(frame, recycle);
}

void FrameBufferPool::Keep(std::vector<uint8_t> buffer, size_t budgeted) {
  if (Kept(buffer, budgeted)) return;
  // Freed before its bytes go back, so that a large frame they let start
  // does not find this one's memory still held.
  std::vector<uint8_t>().swap(buffer);
  if (budgeted) FrameBudget::Process().Release(budgeted);
}

// A buffer that once held a much larger frame is let go: kept, it would
// hold that frame's memory for as long as the view stays smaller.
bool FrameBufferPool::Kept(std::vector<uint8_t>& buffer, size_t budgeted) {
  if (buffer.capacity() > 2 * buffer.size() || FrameBudget::IsLarge(buffer.size())) return false;
  std::lock_guard lock(mutex_);
  if (closed_ || idle_.size() >= max_kept_) return false;
  if (!idle_.empty() && idle_bytes_ + buffer.capacity() > kMostKeptBytes) return false;
  if (!FrameBudget::Process().Keep(budgeted)) return false;
  idle_bytes_ += buffer.capacity();
  idle_.push_back({std::move(buffer), budgeted});
  return true;
}

}  // namespace cef_frames
