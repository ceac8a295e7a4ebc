#include "runtime/frames/frame_buffer_pool.h"

#include <utility>

namespace cef_frames {

std::shared_ptr<FrameBufferPool> FrameBufferPool::Create(size_t max_kept) {
  return std::shared_ptr<FrameBufferPool>(new FrameBufferPool(max_kept));
}

std::shared_ptr<PaintedFrame> FrameBufferPool::NewFrame() {
  auto* frame = new PaintedFrame;
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      idle_bytes_ -= idle_.back().capacity();
      frame->bgra = std::move(idle_.back());
      idle_.pop_back();
    }
  }
  // Runs on whichever thread drops the last reference.
  auto recycle = [pool = weak_from_this()](PaintedFrame* gone) {
    if (auto owner = pool.lock()) owner->Keep(std::move(gone->bgra));
    delete gone;
  };
  return std::shared_ptr<PaintedFrame>(frame, recycle);
}

// A buffer that once held a much larger frame is let go: kept, it would
// hold that frame's memory for as long as the view stays smaller.
void FrameBufferPool::Keep(std::vector<uint8_t> buffer) {
  if (buffer.capacity() > 2 * buffer.size()) return;
  std::lock_guard lock(mutex_);
  if (idle_.size() >= max_kept_) return;
  if (!idle_.empty() && idle_bytes_ + buffer.capacity() > kMostKeptBytes) return;
  idle_bytes_ += buffer.capacity();
  idle_.push_back(std::move(buffer));
}

}  // namespace cef_frames
