#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/frames/frame_types.h"
#include "runtime/threads/mutex.h"

namespace cef_frames {

// Hands out painted frames whose pixel buffers are those of frames already
// let go, so that a frame's megabytes are not mapped and faulted in afresh
// (about 5 ms for 800x600 under Wine). Only buffers about the size of the
// frames that let them go are kept, so that a view made smaller frees the
// larger frames' memory, and never those of large frames. The bytes a
// frame took from the process's FrameBudget stay taken while its buffer is
// kept, and only while the budget allows; otherwise they are given back once
// the buffer is freed. Thread-safe. A frame outliving the pool frees its
// buffer as usual.
class FrameBufferPool : public std::enable_shared_from_this<FrameBufferPool> {
 public:
  static constexpr size_t kMostKeptBytes = 32 << 20;

  // Keeps at most `max_kept` idle buffers, and no more than
  // kMostKeptBytes of them (always one).
  static std::shared_ptr<FrameBufferPool> Create(size_t max_kept);
  // Frees the idle buffers and gives their bytes back.
  ~FrameBufferPool();
  FrameBufferPool(const FrameBufferPool&) = delete;
  FrameBufferPool& operator=(const FrameBufferPool&) = delete;

  // An empty frame; its `bgra` may hold an old buffer's bytes and capacity,
  // and goes back to the pool when the frame's last reference goes.
  // `budgeted`: the bytes taken for it from the FrameBudget, given back
  // when its buffer is let go.
  std::shared_ptr<PaintedFrame> NewFrame(size_t budgeted = 0);
  // Frees the idle buffers and gives their bytes back; call it with none of
  // a pipeline's or the decoding threads' locks held.
  void Clear();
  // Clear, and no buffer is kept from now on (the pipeline's view paints no
  // more, while frames it handed out may still come back).
  void Close();

 private:
  struct Idle {
    std::vector<uint8_t> buffer;
    size_t budgeted;
  };
  explicit FrameBufferPool(size_t max_kept) : max_kept_(max_kept) {}
  // Frees the buffer and gives its bytes back unless it is kept.
  void Keep(std::vector<uint8_t> buffer, size_t budgeted);
  bool Kept(std::vector<uint8_t>& buffer, size_t budgeted);

  const size_t max_kept_;
  cef_runtime::Mutex mutex_;
  // Guarded by mutex_:
  std::vector<Idle> idle_;
  size_t idle_bytes_ = 0;
  bool closed_ = false;
};

}  // namespace cef_frames
