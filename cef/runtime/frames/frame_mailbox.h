#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/frames/frame_types.h"
#include "runtime/threads/mutex.h"

namespace cef_frames {

// Hands painted frames from the pipeline's delivery thread to the thread
// that paints them, holding at most one: a frame that comes while another
// waits replaces it, and the rectangles that changed in the replaced frame
// join the newer one's. So the waiting frame alone brings a view painted up
// to the last frame taken up to date, however long the painting thread is
// kept away, and the frames waiting cost one frame's memory. Thread-safe.
class FrameMailbox {
 public:
  struct Waiting {
    std::shared_ptr<const PaintedFrame> frame;  // null: none waits
    // What changed since the last frame taken: the frame's own rectangles
    // and those of the frames it replaced, within the frame.
    std::vector<Rect> dirty;
    uint64_t replaced = 0;  // frames it replaced
  };

  // True when none was waiting: the painting thread must then be asked to
  // take it; otherwise it is already on its way.
  bool Put(std::shared_ptr<const PaintedFrame> frame);
  // The waiting frame, if any, and leaves the mailbox empty.
  Waiting Take();
  // Drops the waiting frame (the view changed size).
  void Clear();

 private:
  cef_runtime::Mutex mutex_;
  Waiting waiting_;  // guarded by mutex_
};

}  // namespace cef_frames
