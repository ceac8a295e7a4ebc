#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "runtime/threads/mutex.h"

namespace cef_frames {

// The decoded-frame memory of the whole process, shared by every browser's
// frame pipeline: frames being decoded (with the buffers their decoding
// needs beside them), decoded and waiting, being painted, kept to compare
// with the next one, and idle buffers kept for reuse. So
// that any number of browsers, with views of any size the pixel memory
// holds, cost no more than the budget together:
//  - a frame is decoded only while its bytes fit, or while only kept bytes
//    are taken (so that one always can, however large);
//  - frames that do not fit wait their turn in the order they first asked
//    (tickets), and none asking after them is let in before them, so that
//    a large frame is not starved by a stream of ordinary ones, and
//    ordinary ones wait only for the frames in flight ahead of them;
//  - a frame stays beyond its paint (to compare, or pooled) only while it
//    is ordinary, nothing waits and the kept frames' share has room, and a
//    pipeline whose frame waits lets go of the frames it keeps, so that
//    kept frames do not hold the budget against frames to be painted;
//  - while something waits, each browser decodes one frame at a time (a
//    pipeline's own rule, which asks Spent).
// A release or a cancelled ticket wakes the decoding threads, so that a
// frame waiting starts. Thread-safe; its lock is taken inside every other
// lock of the frames, and Release and Cancel must be called with none of a
// pipeline's or the decoding threads' locks held (they take the latter).
class FrameBudget {
 public:
  // 2560 x 1600 and smaller frames are ordinary.
  static constexpr size_t kLargeFrameBytes = 16 << 20;
  // One frame of the largest view a parent's pixel memory holds (41 MB),
  // with room beside it for the ordinary frames in flight.
  static constexpr size_t kBudgetBytes = 64 << 20;
  // Of it, the most that frames kept only to compare or reuse may hold: a
  // largest frame still fits beside them.
  static constexpr size_t kKeptBytes = 22 << 20;

  // A frame's place in the queue of those waiting; 0 while it has none.
  using Ticket = uint64_t;

  // The process's budget.
  static FrameBudget& Process();

  FrameBudget(size_t budgetBytes, size_t keptBytes);
  FrameBudget(const FrameBudget&) = delete;
  FrameBudget& operator=(const FrameBudget&) = delete;

  static constexpr bool IsLarge(size_t bytes) { return bytes > kLargeFrameBytes; }
  // True when `bytes` are taken (and `ticket` is 0 again). Otherwise the
  // frame must wait: `ticket` holds its place, to be passed again on every
  // later try, and the decoding threads are woken when it may go.
  bool Take(size_t bytes, Ticket& ticket);
  // The frame of `ticket` no longer asks; sets it to 0.
  void Cancel(Ticket& ticket);
  // Gives back what Take took; `kept`: bytes Keep holds.
  void Release(size_t bytes, bool kept = false);
  // Taken bytes of a painted frame now only kept: false when they may not
  // stay (the frame is then to be let go).
  bool Keep(size_t bytes);
  // Kept bytes of a frame in use again (or about to be let go).
  void Unkeep(size_t bytes);
  // Something waits, or more bytes are taken than the budget holds.
  bool Spent() const;
  // Bytes taken now, and of them those kept.
  size_t Used() const;
  size_t KeptUsed() const;

 private:
  // Under mutex_.
  bool Fits(size_t bytes) const;

  const size_t budget_;
  const size_t kept_share_;
  mutable cef_runtime::Mutex mutex_;
  // Guarded by mutex_:
  size_t used_ = 0;
  size_t kept_ = 0;                // of used_, held by Keep
  std::deque<Ticket> waiting_;     // tickets of the frames waiting, oldest first
  Ticket last_ticket_ = 0;
};

}  // namespace cef_frames
