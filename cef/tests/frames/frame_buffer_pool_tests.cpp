// What the frame buffer pool keeps: buffers of the frames being painted,
// never the memory of larger frames the view no longer has, nor of large
// frames.

#include <gtest/gtest.h>

#include "runtime/frames/frame_budget.h"
#include "runtime/frames/frame_buffer_pool.h"

namespace cef_frames {
namespace {

constexpr size_t kSmall = 800 * 600 * 4;
constexpr size_t kMiddle = 1920 * 1080 * 4;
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

// A view made smaller: the larger buffer serves one small frame and is let
// go with it.
TEST(FrameBufferPool, ABufferOfALargerFrameIsNotKeptForSmallerOnes) {
  auto pool = FrameBufferPool::Create(4);
  Fill(pool->NewFrame(), kMiddle);
  EXPECT_GE(Fill(pool->NewFrame(), kSmall), kMiddle);
  EXPECT_EQ(Fill(pool->NewFrame(), kSmall), 0u);
}

// A large frame's buffer is freed with it, and the bytes it took from the
// budget go back; those of a kept buffer stay taken until it is reused or
// the pool goes.
TEST(FrameBufferPool, LargeBuffersAreNotKeptAndGiveTheirBudgetBack) {
  static_assert(FrameBudget::IsLarge(kLarge) && !FrameBudget::IsLarge(kMiddle));
  FrameBudget& budget = FrameBudget::Process();
  const size_t used = budget.Used();
  auto pool = FrameBufferPool::Create(8);
  FrameBudget::Ticket ticket = 0;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(budget.Take(kLarge, ticket));
    Fill(pool->NewFrame(kLarge), kLarge);
    EXPECT_EQ(budget.Used(), used);
  }
  EXPECT_EQ(Fill(pool->NewFrame(), kLarge), 0u);

  ASSERT_TRUE(budget.Take(kMiddle, ticket));
  Fill(pool->NewFrame(kMiddle), kMiddle);
  EXPECT_EQ(budget.Used(), used + kMiddle);
  EXPECT_EQ(budget.KeptUsed(), kMiddle);
  // Reused, its bytes are the new frame's own: they are no longer kept ones.
  ASSERT_TRUE(budget.Take(kMiddle, ticket));
  {
    auto frame = pool->NewFrame(kMiddle);
    EXPECT_EQ(budget.KeptUsed(), 0u);
    EXPECT_EQ(Fill(frame, kMiddle), kMiddle);
  }
  EXPECT_EQ(budget.KeptUsed(), kMiddle);
  pool.reset();
  EXPECT_EQ(budget.Used(), used);
  EXPECT_EQ(budget.KeptUsed(), 0u);
}

}  // namespace
}  // namespace cef_frames
