#include "runtime/frames/frame_mailbox.h"

#include <algorithm>
#include <utility>

#include "runtime/frames/frame_diff.h"
#include "runtime/frames/rect_merge.h"

namespace cef_frames {
namespace {

// `rect` cut to a frame of `width` x `height`; no area when outside it.
Rect Within(const Rect& rect, int width, int height) {
  const int left = std::clamp(rect.x, 0, width), top = std::clamp(rect.y, 0, height);
  const auto right = std::clamp<int64_t>(int64_t{rect.x} + rect.width, left, width);
  const auto bottom = std::clamp<int64_t>(int64_t{rect.y} + rect.height, top, height);
  return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

// What changed from before `replaced` up to `frame`: the whole frame when
// the two differ in size.
std::vector<Rect> Joined(const FrameMailbox::Waiting& replaced, const PaintedFrame& frame) {
  const PaintedFrame& older = *replaced.frame;
  if (older.width != frame.width || older.height != frame.height) return {Rect{0, 0, frame.width, frame.height}};
  std::vector<Rect> all;
  for (const std::vector<Rect>* list : {&replaced.dirty, &frame.dirty}) {
    for (const Rect& rect : *list) {
      const Rect inside = Within(rect, frame.width, frame.height);
      if (!inside.IsEmpty()) all.push_back(inside);
    }
  }
  return MergeRects(std::move(all), kMaxDirtyRects);
}

}  // namespace

bool FrameMailbox::Put(std::shared_ptr<const PaintedFrame> frame) {
  std::lock_guard lock(mutex_);
  if (!waiting_.frame) {
    waiting_.dirty = frame->dirty;
    waiting_.frame = std::move(frame);
    return true;
  }
  waiting_.dirty = Joined(waiting_, *frame);
  waiting_.frame = std::move(frame);
  ++waiting_.replaced;
  return false;
}

FrameMailbox::Waiting FrameMailbox::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(waiting_, Waiting{});
}

void FrameMailbox::Clear() { Take(); }

}  // namespace cef_frames
