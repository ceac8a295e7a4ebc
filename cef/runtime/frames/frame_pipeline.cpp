#include "runtime/frames/frame_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/frames/base64.h"
#include "runtime/frames/frame_budget.h"
#include "runtime/frames/frame_diff.h"
#include "runtime/frames/image_decoder.h"

namespace cef_frames {
namespace {

constexpr int kDefaultFramesPerSecond = 30;
// More frames of one browser in flight than this only add latency: each
// waits for the ones before it. It also leaves threads to other browsers.
constexpr unsigned kMostInFlight = 4;
// Decoded bytes of one browser's frames in flight at once: frames of a
// large view are decoded two at a time, so that their megabytes do not
// pile up (a 3200 x 3200 frame is 41 MB).
constexpr size_t kMostBytesInFlight = 96 << 20;

// Buffers in use beside those being decoded into: the frame waiting for
// delivery, the one being delivered, the previous one kept for comparing,
// and one the consumer may still hold.
constexpr size_t kBuffersBesideDecoding = 4;

// Frames sent out of order are a frame or two apart; a timestamp further
// back than this is the engine's clock set back, and taken as it comes.
constexpr double kLongestReorderSeconds = 1.0;

// The first bytes of a PNG's signature, in base64.
constexpr std::string_view kPngInBase64 = "iVBOR";

// The image out of its base64 into `bytes`, its text let go at once: the
// text is a third larger than the image, and a frame's pixels are yet to
// be made beside them.
bool TakeImage(std::string& base64, std::vector<uint8_t>& bytes) {
  const bool read = DecodeBase64(base64, bytes);
  std::string().swap(base64);
  return read;
}

// Null when the frame is not a readable image. `bytes` and `decoder` are
// the calling worker's, kept between frames; `budgeted` the bytes taken
// for the frame. The frame's text is used up.
std::shared_ptr<PaintedFrame> DecodeFrame(EncodedFrame& encoded, FrameBufferPool& pool, size_t budgeted,
                                          std::vector<uint8_t>& bytes, ImageDecoder& decoder) {
  std::shared_ptr<PaintedFrame> frame = pool.NewFrame(budgeted);
  if (!TakeImage(encoded.base64, bytes) || !decoder.Decode(bytes.data(), bytes.size(), *frame)) return nullptr;
  frame->timestamp = encoded.timestamp;
  return frame;
}

// Whether an image decodes to an opaque one (one that does not decode
// counts as opaque); its pixels are let go before this returns, its text
// is used up.
bool InspectImage(std::string& base64, DecodeWorker& worker) {
  PaintedFrame image;
  return !TakeImage(base64, worker.bytes) ||
         !worker.decoder.Decode(worker.bytes.data(), worker.bytes.size(), image) || image.opaque;
}

size_t FrameBytes(int width, int height) {
  return width > 0 && height > 0 ? size_t(width) * size_t(height) * 4 : 0;
}

// What decoding an image needs beside its frame, taken from the budget
// with it so that images decoded side by side do not pile up outside it:
// the image out of its base64 and, for a PNG, its data chunks joined and
// its inflated rows (as large as the frame, unless a large frame is
// inflated into its own buffer).
size_t WorkingBytes(const std::string& base64, size_t frameBytes) {
  const size_t image = base64.size() / 4 * 3;
  if (!base64.starts_with(kPngInBase64)) return image;
  return 2 * image + (FrameBudget::IsLarge(frameBytes) ? 0 : frameBytes);
}

}  // namespace

FramePipeline::FramePipeline(int maxFramesPerSecond, Deliver deliver, Inspected inspected)
    : deliver_(std::move(deliver)),
      inspected_(std::move(inspected)),
      decoders_(DecodePool::Shared()),
      most_in_flight_(std::min(decoders_->MostThreads(), kMostInFlight)),
      buffers_(FrameBufferPool::Create(most_in_flight_ + kBuffersBesideDecoding)),
      limiter_(maxFramesPerSecond > 0 ? maxFramesPerSecond : kDefaultFramesPerSecond) {
  delivery_ = std::thread(&FramePipeline::DeliverLoop, this);
  decoders_->Add(this);
}

FramePipeline::~FramePipeline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  decoders_->Remove(this);
  ready_changed_.notify_all();
  delivery_.join();
  // No worker asks for this pipeline any more: its place in the budget's
  // queue goes to the next.
  FrameBudget::Process().Cancel(ticket_);
  if (previous_) FrameBudget::Process().Unkeep(previous_->budgeted);
}

void FramePipeline::Push(EncodedFrame frame) {
  {
    std::lock_guard lock(mutex_);
    ++counters_.pushed;
    if (closed_) return;
    if (frame.width > 0 && frame.height > 0 && !FitsView(frame.width, frame.height)) return;
    if (!InOrder(frame.timestamp)) {
      ++counters_.outOfOrder;
      return;
    }
    pending_.push_back(std::move(frame));
    // Frames that came together (the engine's pipe stalled) are each decoded
    // while they may be in flight; beyond that the pipeline is behind, and
    // only the newest waiting frames are kept.
    const size_t most = MostInFlight();
    KeepNewestPending(std::max<size_t>(1, most - std::min(most, decoding_.size())));
  }
  decoders_->Notify();
}

void FramePipeline::Inspect(std::string base64) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    inspection_ = std::move(base64);
  }
  decoders_->Notify();
}

void FramePipeline::Reset(int width, int height) {
  // Let go after the lock: a frame's end may wake the decoding threads.
  DecodedFrames dropped;
  FrameBudget::Ticket cancelled = 0;
  {
    std::lock_guard lock(mutex_);
    view_width_ = width;
    view_height_ = height;
    whole_next_ = true;
    std::erase_if(pending_, [this](const EncodedFrame& f) {
      return f.width > 0 && f.height > 0 && !FitsView(f.width, f.height);
    });
    for (auto it = decoded_.begin(); it != decoded_.end();) {
      if (FitsView(it->second->width, it->second->height)) ++it;
      else dropped.insert(decoded_.extract(it++));
    }
    if (pending_.empty() && inspection_.empty()) cancelled = std::exchange(ticket_, 0);
  }
  // A pipeline left with nothing to decode no longer waits in the budget's
  // queue, where it would hold back every frame behind it.
  FrameBudget::Process().Cancel(cancelled);
  // Frames dropped from delivery may let decoding start.
  decoders_->Notify();
}

void FramePipeline::Close() {
  // Let go after the lock, as in Reset.
  DecodedFrames dropped;
  FrameBudget::Ticket cancelled = 0;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    pending_.clear();
    inspection_.clear();
    dropped.swap(decoded_);
    cancelled = std::exchange(ticket_, 0);
    ShedKeptSoon();
  }
  FrameBudget::Process().Cancel(cancelled);
  buffers_->Close();
  decoders_->Notify();
}

FramePipeline::Counters FramePipeline::GetCounters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

bool FramePipeline::FitsView(int width, int height) const {
  return view_width_ <= 0 || view_height_ <= 0 ||
         (width == view_width_ && height == view_height_);
}

bool FramePipeline::InOrder(double timestamp) {
  // Frames without a timestamp (0) cannot be placed: they are taken.
  if (timestamp <= 0) return true;
  if (timestamp < newest_timestamp_ && newest_timestamp_ - timestamp <= kLongestReorderSeconds) return false;
  newest_timestamp_ = timestamp;
  return true;
}

size_t FramePipeline::ExpectedBytes(const EncodedFrame& frame) const {
  const size_t bytes = FrameBytes(frame.width, frame.height);
  return bytes ? bytes : FrameBytes(view_width_, view_height_);
}

size_t FramePipeline::MostInFlight() const {
  const size_t frameBytes = size_t(std::max(view_width_, 1)) * size_t(std::max(view_height_, 1)) * 4;
  return std::clamp<size_t>(kMostBytesInFlight / frameBytes, 1, most_in_flight_);
}

void FramePipeline::KeepNewestPending(size_t count) {
  while (pending_.size() > count) pending_.pop_front();
}

bool FramePipeline::MayStartDecode(Clock::time_point now, Clock::time_point& wake) const {
  wake = Clock::time_point::max();
  if (decoding_.size() >= MostInFlight()) return false;
  // While the budget is spent a browser's frames are decoded one at a time;
  // the end of the one being decoded asks again.
  if (!decoding_.empty() && FrameBudget::Process().Spent()) return false;
  // A decoded frame still waiting means delivery is the bottleneck: decoding
  // more now would only produce frames that replace each other.
  if (pending_.empty() || DeliverableEnd() != decoded_.begin()) return false;
  // Every frame being decoded takes one delivery slot; a decode starts just
  // in time for its frame's slot.
  const Clock::time_point start =
      limiter_.EarliestSlot(static_cast<int>(decoding_.size())) - decode_estimate_;
  if (now >= start) return true;
  wake = start;
  return false;
}

bool FramePipeline::TakeJob(Clock::time_point now, Clock::time_point& wake, DecodeJob& job) {
  std::lock_guard lock(mutex_);
  wake = Clock::time_point::max();
  if (stopping_) return false;
  FrameBudget& budget = FrameBudget::Process();
  if (!inspection_.empty()) {
    job.budgeted = FrameBytes(view_width_, view_height_);
    job.working = WorkingBytes(inspection_, job.budgeted);
    if (!budget.Take(job.budgeted + job.working, ticket_)) {
      ShedKeptSoon();
      return false;
    }
    job.inspection = std::exchange(inspection_, std::string());
    return true;
  }
  if (!MayStartDecode(now, wake)) return false;
  // A frame that does not fit waits in the budget's queue; a release wakes
  // the decoding threads.
  job.budgeted = ExpectedBytes(pending_.front());
  job.working = WorkingBytes(pending_.front().base64, job.budgeted);
  if (!budget.Take(job.budgeted + job.working, ticket_)) {
    ShedKeptSoon();
    return false;
  }
  job.inspection.clear();
  job.frame = std::move(pending_.front());
  pending_.pop_front();
  decoding_.push_back(job.frame.sequence);
  return true;
}

void FramePipeline::RunJob(DecodeJob& job, DecodeWorker& worker) {
  const bool large = FrameBudget::IsLarge(job.budgeted);
  if (!job.inspection.empty()) {
    const bool opaque = InspectImage(job.inspection, worker);
    if (large) DecodePool::TrimWorker(worker);
    FrameBudget::Process().Release(job.budgeted + job.working);
    if (inspected_) inspected_(opaque);
    return;
  }
  const Clock::time_point began = Clock::now();
  // Let go after the lock when it is not taken for delivery.
  std::shared_ptr<PaintedFrame> frame =
      DecodeFrame(job.frame, *buffers_, job.budgeted, worker.bytes, worker.decoder);
  const Clock::duration took = Clock::now() - began;
  // A large frame's decoding memory goes before the frame can be painted
  // and let the next large one start.
  if (large) DecodePool::TrimWorker(worker);
  // The decoding's buffers are done with (a worker keeps some for its next
  // image, within the pool's share).
  FrameBudget::Process().Release(job.working);
  bool morePending;
  {
    std::lock_guard lock(mutex_);
    std::erase(decoding_, job.frame.sequence);
    decode_estimate_ = (decode_estimate_ * 3 + took) / 4;
    if (frame) Offer(job.frame.sequence, frame);
    else ++counters_.failed;
    // Either way a frame held back behind this one may now go.
    ready_changed_.notify_one();
    morePending = !pending_.empty();
  }
  // Another worker is woken only for frames waiting: this one looks again
  // itself, and an idle worker woken for nothing costs a thread switch and
  // a look at every browser's pipeline, twice for each frame.
  if (morePending) decoders_->Notify();
}

void FramePipeline::Offer(uint64_t sequence, std::shared_ptr<PaintedFrame>& frame) {
  ++counters_.decoded;
  // The view changed size, a newer frame has gone out already, or the
  // view paints no more.
  if (closed_ || !FitsView(frame->width, frame->height) || sequence <= newest_taken_) return;
  decoded_.emplace(sequence, std::move(frame));
}

FramePipeline::DecodedFrames::const_iterator FramePipeline::DeliverableEnd() const {
  const uint64_t oldest_decoding =
      decoding_.empty() ? UINT64_MAX : *std::min_element(decoding_.begin(), decoding_.end());
  return decoded_.lower_bound(oldest_decoding);
}

uint64_t FramePipeline::NextToDeliver(Clock::time_point now) const {
  const auto end = DeliverableEnd();
  if (end == decoded_.begin()) return 0;
  // Frames decoded side by side all go out while the rate allows a second
  // delivery straight after this one; otherwise the newest replaces them.
  return limiter_.EarliestSlot(1) <= now ? decoded_.begin()->first : std::prev(end)->first;
}

void FramePipeline::DeliverLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (std::exchange(shed_kept_, false)) {
      lock.unlock();
      ShedKept();
      lock.lock();
      continue;
    }
    const uint64_t sequence = NextToDeliver(Clock::now());
    if (sequence == 0) {
      ready_changed_.wait(lock);
      continue;
    }
    const Clock::time_point slot = limiter_.EarliestSlot(0);
    if (Clock::now() < slot) {
      ready_changed_.wait_until(lock, slot);
      continue;
    }
    // Older decoded frames still waiting are replaced by this one; they
    // are let go after the lock.
    DecodedFrames replaced;
    auto taken = decoded_.find(sequence);
    std::shared_ptr<PaintedFrame> frame = std::move(taken->second);
    while (decoded_.begin() != taken) replaced.insert(decoded_.extract(decoded_.begin()));
    decoded_.erase(taken);
    newest_taken_ = sequence;
    const bool whole = std::exchange(whole_next_, false);
    const bool morePending = !pending_.empty();
    lock.unlock();
    replaced.clear();
    // With the frame taken, a frame waiting may start decoding.
    if (morePending) decoders_->Notify();

    if (!FindChanges(*frame, whole)) {
      frame.reset();  // before the lock, as every frame let go
      lock.lock();
      continue;
    }
    lock.lock();
    limiter_.OnDelivered(Clock::now());
    ++counters_.delivered;
    lock.unlock();
    deliver_(frame);
    KeepPrevious(std::move(frame));
    lock.lock();
  }
}

void FramePipeline::ShedKeptSoon() {
  if (shed_kept_) return;
  shed_kept_ = true;
  ready_changed_.notify_one();
}

void FramePipeline::ShedKept() {
  if (previous_) FrameBudget::Process().Unkeep(previous_->budgeted);
  previous_.reset();
  buffers_->Clear();
}

void FramePipeline::KeepPrevious(std::shared_ptr<const PaintedFrame> frame) {
  FrameBudget& budget = FrameBudget::Process();
  // The frame it replaces is let go (or pooled) as any frame in use.
  if (previous_) budget.Unkeep(previous_->budgeted);
  previous_.reset();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;  // a frame delivered as the view closed
  }
  // By its size: a frame of no stated size took no bytes.
  if (!FrameBudget::IsLarge(FrameBytes(frame->width, frame->height)) && budget.Keep(frame->budgeted))
    previous_ = std::move(frame);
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
