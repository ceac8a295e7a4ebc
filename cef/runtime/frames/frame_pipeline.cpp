#include "runtime/frames/frame_pipeline.h"

#include <algorithm>
#include <utility>

#include "runtime/frames/base64.h"
#include "runtime/frames/decoder_memory.h"
#include "runtime/frames/frame_diff.h"
#include "runtime/frames/image_decoder.h"

namespace cef_frames {
namespace {

constexpr int kDefaultFramesPerSecond = 30;
// More frames in flight than this only add latency: each waits for the ones
// before it, and a host runs one pipeline per browser.
constexpr unsigned kMaxWorkers = 4;

// Buffers in use beside the workers' own: the frame waiting for delivery,
// the one being delivered, the previous one kept for comparing, and one the
// consumer may still hold.
constexpr size_t kBuffersBesideWorkers = 4;

unsigned WorkerCount() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
}

// Null when the frame is not a readable image. `bytes` is the calling
// worker's buffer, kept between frames.
std::shared_ptr<PaintedFrame> DecodeFrame(const EncodedFrame& encoded, FrameBufferPool& pool,
                                          std::vector<uint8_t>& bytes) {
  std::shared_ptr<PaintedFrame> frame = pool.NewFrame();
  if (!DecodeBase64(encoded.base64, bytes) || !DecodeImage(bytes, *frame)) return nullptr;
  frame->timestamp = encoded.timestamp;
  return frame;
}

}  // namespace

FramePipeline::FramePipeline(int maxFramesPerSecond, Deliver deliver)
    : deliver_(std::move(deliver)),
      worker_count_(WorkerCount()),
      pool_(FrameBufferPool::Create(worker_count_ + kBuffersBesideWorkers)),
      limiter_(maxFramesPerSecond > 0 ? maxFramesPerSecond : kDefaultFramesPerSecond) {
  for (unsigned i = 0; i < worker_count_; ++i) workers_.emplace_back(&FramePipeline::DecodeLoop, this);
  delivery_ = std::thread(&FramePipeline::DeliverLoop, this);
}

FramePipeline::~FramePipeline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_changed_.notify_all();
  ready_changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  delivery_.join();
}

void FramePipeline::Push(EncodedFrame frame) {
  std::lock_guard lock(mutex_);
  ++counters_.pushed;
  if (frame.width > 0 && frame.height > 0 && !FitsView(frame.width, frame.height)) return;
  pending_ = std::move(frame);
  work_changed_.notify_one();
}

void FramePipeline::Reset(int width, int height) {
  std::lock_guard lock(mutex_);
  view_width_ = width;
  view_height_ = height;
  whole_next_ = true;
  if (pending_ && pending_->width > 0 && pending_->height > 0 &&
      !FitsView(pending_->width, pending_->height))
    pending_.reset();
  if (ready_ && !FitsView(ready_->frame->width, ready_->frame->height)) {
    ready_.reset();
    work_changed_.notify_all();
  }
}

FramePipeline::Counters FramePipeline::GetCounters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

bool FramePipeline::FitsView(int width, int height) const {
  return view_width_ <= 0 || view_height_ <= 0 ||
         (width == view_width_ && height == view_height_);
}

bool FramePipeline::MayStartDecode(Clock::time_point now, Clock::time_point& wake) const {
  wake = Clock::time_point::max();
  // A decoded frame still waiting means delivery is the bottleneck: decoding
  // more now would only produce frames that replace each other.
  if (!pending_ || ready_) return false;
  // Every frame already being decoded will take one delivery slot.
  Clock::time_point start = limiter_.EarliestSlot(decoding_) - decode_estimate_;
  // Starts spread over a decode's time finish one by one, each with the
  // newest frame, rather than together, where a newer frame that finishes
  // first makes the older one wasted work.
  if (decoding_ > 0) start = std::max(start, last_start_ + decode_estimate_ / worker_count_);
  if (now >= start) return true;
  wake = start;
  return false;
}

void FramePipeline::DecodeLoop() {
  DecoderMemoryScope decoder_memory;
  std::vector<uint8_t> bytes;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    Clock::time_point wake;
    if (!MayStartDecode(Clock::now(), wake)) {
      if (wake == Clock::time_point::max()) work_changed_.wait(lock);
      else work_changed_.wait_until(lock, wake);
      continue;
    }
    const EncodedFrame encoded = std::move(*pending_);
    pending_.reset();
    ++decoding_;
    last_start_ = Clock::now();
    lock.unlock();

    const Clock::time_point began = Clock::now();
    std::shared_ptr<PaintedFrame> frame = DecodeFrame(encoded, *pool_, bytes);
    const Clock::duration took = Clock::now() - began;

    lock.lock();
    --decoding_;
    decode_estimate_ = (decode_estimate_ * 3 + took) / 4;
    if (frame) Offer(encoded.sequence, std::move(frame));
    else ++counters_.failed;
    work_changed_.notify_all();
  }
}

void FramePipeline::Offer(uint64_t sequence, std::shared_ptr<PaintedFrame> frame) {
  ++counters_.decoded;
  // Another worker finished a newer frame first, or the view changed size.
  if (sequence <= newest_decoded_ || !FitsView(frame->width, frame->height)) return;
  newest_decoded_ = sequence;
  ready_ = DecodedFrame{sequence, std::move(frame)};
  ready_changed_.notify_one();
}

void FramePipeline::DeliverLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!ready_) {
      ready_changed_.wait(lock);
      continue;
    }
    const Clock::time_point slot = limiter_.EarliestSlot(0);
    if (Clock::now() < slot) {
      ready_changed_.wait_until(lock, slot);
      continue;
    }
    std::shared_ptr<PaintedFrame> frame = std::move(ready_->frame);
    ready_.reset();
    const bool whole = std::exchange(whole_next_, false);
    work_changed_.notify_all();
    lock.unlock();

    const bool changed = FindChanges(*frame, whole);
    lock.lock();
    if (!changed) continue;
    limiter_.OnDelivered(Clock::now());
    ++counters_.delivered;
    lock.unlock();
    deliver_(frame);
    previous_ = std::move(frame);
    lock.lock();
  }
}

bool FramePipeline::FindChanges(PaintedFrame& frame, bool whole) const {
  if (whole || !previous_ || previous_->width != frame.width ||
      previous_->height != frame.height) {
    frame.dirty = {Rect{0, 0, frame.width, frame.height}};
    return true;
  }
  frame.dirty = ChangedRects(previous_->bgra.data(), frame.bgra.data(), frame.width, frame.height);
  return !frame.dirty.empty();
}

}  // namespace cef_frames
