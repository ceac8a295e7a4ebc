#pragma once

#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <thread>
#include <vector>

#include "runtime/frames/decode_pool.h"
#include "runtime/frames/frame_budget.h"
#include "runtime/frames/frame_buffer_pool.h"
#include "runtime/frames/frame_types.h"
#include "runtime/frames/rate_limiter.h"
#include "runtime/threads/condition_variable.h"

namespace cef_frames {

// Turns a browser's screencast frames into painted frames: decodes them on
// the process's decoding threads (DecodePool), several at once when they
// come faster than one thread decodes, and hands them in arrival order to
// `deliver` on the pipeline's delivery thread, each with the rectangles that changed since
// the previous delivered frame, at most maxFramesPerSecond a second (paced
// by a RateLimiter, which lets a few come together after a pause).
//
// Frames that come together are decoded at once by idle workers, and one
// that finishes first waits for the older ones. When the pipeline falls
// behind it keeps only the newest frames: one that newer frames replaced
// before a worker took it is never decoded, and a decoded frame waiting for
// delivery is replaced by a newer one. Frames that change nothing are
// not delivered. Decoding starts just in time for the frame's delivery slot,
// so that frames the rate limit would drop are not decoded either.
//
// The engine encodes its frames side by side and may send one before an
// older one; a frame whose timestamp is older than that of a frame already
// taken in is dropped, so that the view never steps back.
//
// Each frame's bytes, and what decoding it needs beside them (given back
// once it is decoded), are taken from the process's FrameBudget before it
// is decoded: a frame that does not fit waits there for its turn, and the
// previous frame is kept for comparison only while the budget allows
// (otherwise the next is painted whole). Frames are let go outside the pipeline's lock, since
// giving their bytes back may wake the decoding threads.
class FramePipeline : private DecodePool::Client {
 public:
  using Deliver = std::function<void(std::shared_ptr<const PaintedFrame>)>;
  // Whether an image given to Inspect is opaque.
  using Inspected = std::function<void(bool opaque)>;

  // What happened to the frames so far.
  struct Counters {
    uint64_t pushed = 0;
    uint64_t decoded = 0;  // decoded successfully, delivered or not
    uint64_t failed = 0;   // not a readable PNG or JPEG in base64
    uint64_t outOfOrder = 0;  // older than a frame taken in before it
    uint64_t delivered = 0;
  };

  // maxFramesPerSecond 0 means 30, the framework's default. `deliver` and
  // `inspected` must not destroy the pipeline.
  FramePipeline(int maxFramesPerSecond, Deliver deliver, Inspected inspected = {});
  // Stops the threads; frames being decoded are finished and dropped, a
  // delivery in progress is waited for, none follows.
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Any thread; takes a lock only briefly, never waits for decoding.
  void Push(EncodedFrame frame);
  // Any thread: decodes `base64` (a PNG or a JPEG) on a worker, before any
  // frame waiting, and tells `inspected` there whether it is opaque (one that
  // does not decode counts as opaque). A newer image replaces one not taken
  // yet; none is inspected once the pipeline stops.
  void Inspect(std::string base64);
  // Any thread. The view is now width x height: frames of another size are
  // dropped from now on (none is when a size is 0), and the next delivered
  // frame is whole.
  void Reset(int width, int height);
  // Any thread: the view paints no more (its browser has ended, though the
  // application may hold it long after). Frames pushed from now on are
  // dropped, waiting ones are let go, and so are the frame kept to compare
  // with and the idle buffers: their bytes would hold the budget's share
  // of kept frames against every other browser.
  void Close();

  Counters GetCounters() const;

 private:
  using Clock = RateLimiter::Clock;
  using DecodedFrames = std::map<uint64_t, std::shared_ptr<PaintedFrame>>;
  // DecodePool::Client methods:
  bool TakeJob(Clock::time_point now, Clock::time_point& wake, DecodeJob& job) override;
  void RunJob(DecodeJob& job, DecodeWorker& worker) override;

  void DeliverLoop();
  // True when a worker may take the oldest pending frame now; otherwise sets
  // `wake` to when it may, or to max() when only a change of state can
  // allow it.
  bool MayStartDecode(Clock::time_point now, Clock::time_point& wake) const;
  // How many frames may be decoded at once at the view's size.
  size_t MostInFlight() const;
  // The bytes a frame takes from the FrameBudget: at its size, or the
  // view's when it has none.
  size_t ExpectedBytes(const EncodedFrame& frame) const;
  // Drops the oldest pending frames beyond `count`.
  void KeepNewestPending(size_t count);
  // Queues a decoded frame for delivery (taking it from `frame`), unless it
  // is stale: it is then left in `frame`, for the caller to let go after
  // the lock.
  void Offer(uint64_t sequence, std::shared_ptr<PaintedFrame>& frame);
  // Past the decoded frames that no older frame being decoded holds back.
  DecodedFrames::const_iterator DeliverableEnd() const;
  // The sequence of the frame the delivery thread takes next; 0 for none.
  uint64_t NextToDeliver(Clock::time_point now) const;
  bool FitsView(int width, int height) const;
  // False for a frame older than the newest one taken in; otherwise takes
  // the frame's timestamp as the newest.
  bool InOrder(double timestamp);
  // Under mutex_: a frame of this pipeline waits for the budget, so its
  // delivery thread lets go of the frames it keeps (ShedKept), which would
  // otherwise hold the room a waiting frame needs for as long as this
  // pipeline cannot paint.
  void ShedKeptSoon();
  // On the delivery thread, with no lock held.
  void ShedKept();
  // Keeps a delivered frame as previous_ while the budget allows; otherwise
  // the next frame is painted whole, as a first one is.
  void KeepPrevious(std::shared_ptr<const PaintedFrame> frame);
  // Fills frame.dirty against previous_; false when nothing changed.
  bool FindChanges(PaintedFrame& frame, bool whole) const;

  // Set at construction, then only read.
  const Deliver deliver_;
  const Inspected inspected_;
  // Thread-safe.
  const std::shared_ptr<DecodePool> decoders_;
  // The most frames of this pipeline decoded at once.
  const unsigned most_in_flight_;
  // Thread-safe; shared with the frames it handed out.
  const std::shared_ptr<FrameBufferPool> buffers_;

  mutable cef_runtime::Mutex mutex_;
  // Guarded by mutex_:
  cef_runtime::ConditionVariable ready_changed_;  // the delivery thread waits on it
  bool stopping_ = false;
  std::deque<EncodedFrame> pending_;     // frames no worker has taken, oldest first
  std::string inspection_;               // the image for Inspect; empty: none
  std::vector<uint64_t> decoding_;       // sequences of the frames being decoded
  // Decoded frames not yet delivered, by sequence. One goes out only when
  // no older frame is still being decoded, so that frames decoded side by
  // side keep their order and none is lost for finishing last.
  DecodedFrames decoded_;
  uint64_t newest_taken_ = 0;  // sequence of the newest frame taken for delivery
  double newest_timestamp_ = 0;  // of the frames taken in
  int view_width_ = 0;
  int view_height_ = 0;
  bool whole_next_ = true;
  RateLimiter limiter_;
  Clock::duration decode_estimate_{};  // running mean of recent decode times
  FrameBudget::Ticket ticket_ = 0;     // the place of its next frame in the budget's queue
  bool shed_kept_ = false;             // for the delivery thread: ShedKept
  bool closed_ = false;                // Close was called
  Counters counters_;

  // Only touched on the delivery thread; its bytes are kept ones
  // (FrameBudget::Keep).
  std::shared_ptr<const PaintedFrame> previous_;

  // Started by the constructor, joined by the destructor.
  std::thread delivery_;
};

}  // namespace cef_frames
