// What the frame buffer pool keeps: buffers of the frames being painted,
// never the memory of larger frames the view no longer has.

#include <gtest/gtest.h>

#include "runtime/frames/frame_buffer_pool.h"

namespace cef_frames {
namespace {

constexpr size_t kSmall = 800 * 600 * 4;
constexpr size_t kLarge = 3200 * 3200 * 4;

// A frame of the pool whose buffer holds `bytes`; its capacity before.
size_t Fill(const std::shared_ptr<PaintedFrame>& frame, size_t bytes) {
  const size_t before = frame->bgra.capacity();
  frame->bgra.resize(bytes);
  return before;
}

TEST(FrameBufferPool, ABufferIsReusedForFramesOfItsSize) {
  auto pool = FrameBufferPool::Create(4);
  Fill(pool->NewFrame(), kSmall);
  EXPECT_EQ(Fill(pool->NewFrame(), kSmall), kSmall);
}

// A view made smaller: the large buffer serves one small frame and is let
// go with it.
TEST(FrameBufferPool, ABufferOfALargerFrameIsNotKeptForSmallerOnes) {
  auto pool = FrameBufferPool::Create(4);
  Fill(pool->NewFrame(), kLarge);
  EXPECT_GE(Fill(pool->NewFrame(), kSmall), kLarge);
  EXPECT_EQ(Fill(pool->NewFrame(), kSmall), 0u);
}

// Of large frames only one buffer is kept, however many went back.
TEST(FrameBufferPool, IdleBuffersOfLargeFramesAreBoundInBytes) {
  auto pool = FrameBufferPool::Create(8);
  {
    std::vector<std::shared_ptr<PaintedFrame>> frames;
    for (int i = 0; i < 4; ++i) {
      frames.push_back(pool->NewFrame());
      Fill(frames.back(), kLarge);
    }
  }
  std::vector<std::shared_ptr<PaintedFrame>> again;
  size_t reused = 0;
  for (int i = 0; i < 4; ++i) {
    again.push_back(pool->NewFrame());
    reused += Fill(again.back(), kLarge) >= kLarge ? 1 : 0;
  }
  EXPECT_EQ(reused, 1u);
  static_assert(2 * kLarge > FrameBufferPool::kMostKeptBytes);
}

}  // namespace
}  // namespace cef_frames
