#pragma once

#include <cstddef>

#include "runtime/threads/mutex.h"

namespace cef_frames {

// The decoded-frame memory of the whole process, shared by every browser's
// frame pipeline: frames being decoded, decoded and waiting, being painted,
// kept to compare with the next one, and idle buffers kept for reuse. So
// that any number of browsers with the largest views cost no more than the
// budget (and one large frame), and ordinary frames never wait for it:
//  - an ordinary frame's bytes are always taken, however full it is;
//  - a large frame is decoded only while its bytes fit, or while no other
//    large frame holds any (so one always can), else its pipeline waits;
//  - a frame stays beyond its paint (to compare, or pooled) only while it
//    is ordinary and the budget is not spent;
//  - while it is spent, each browser decodes one frame at a time (a
//    pipeline's own rule, which asks Spent).
// A release wakes the decoding threads, so that a large frame waiting
// starts. Thread-safe; its lock is taken inside every other lock of the
// frames, and Release must be called with none of a pipeline's or the
// decoding threads' locks held (it takes the latter).
class FrameBudget {
 public:
  // 2560 x 1600 and smaller frames are ordinary.
  static constexpr size_t kLargeFrameBytes = 16 << 20;
  // One large frame of the largest view a parent's pixel memory holds
  // (41 MB), with room beside it for a few ordinary ones.
  static constexpr size_t kBudgetBytes = 64 << 20;

  // The process's budget.
  static FrameBudget& Process();

  explicit FrameBudget(size_t budgetBytes);
  FrameBudget(const FrameBudget&) = delete;
  FrameBudget& operator=(const FrameBudget&) = delete;

  static constexpr bool IsLarge(size_t bytes) { return bytes > kLargeFrameBytes; }
  // True when `bytes` are taken; false only for a large frame that must
  // wait: the decoding threads are woken when bytes come back.
  bool Take(size_t bytes);
  // Gives back what Take took.
  void Release(size_t bytes);
  // Whether taken bytes may stay once their frame is painted.
  bool MayKeep(size_t bytes) const { return !IsLarge(bytes) && !Spent(); }
  // More bytes are taken than the budget holds.
  bool Spent() const;
  // Bytes taken now.
  size_t Used() const;

 private:
  const size_t budget_;
  mutable cef_runtime::Mutex mutex_;
  // Guarded by mutex_:
  size_t used_ = 0;
  int large_ = 0;       // large frames holding bytes
  bool waiting_ = false;  // a large frame was refused since the last release
};

}  // namespace cef_frames
