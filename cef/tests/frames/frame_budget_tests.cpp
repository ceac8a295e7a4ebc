// Who may take bytes of the frame budget: ordinary frames always, large
// ones while they fit or while no other large frame holds any.

#include <gtest/gtest.h>

#include "runtime/frames/frame_budget.h"

namespace cef_frames {
namespace {

constexpr size_t kOrdinary = 1920 * 1080 * 4;
constexpr size_t kLarge = 3200 * 3200 * 4;
constexpr size_t kBudget = 64 << 20;

TEST(FrameBudget, OrdinaryFramesNeverWaitLargeOnesTakeTurns) {
  FrameBudget budget(kBudget);
  // A large frame is taken however full the budget is, when it is the only
  // large one: one always paints.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(budget.Take(kOrdinary));
  EXPECT_TRUE(budget.Take(kLarge));
  EXPECT_FALSE(budget.Take(kLarge));
  EXPECT_TRUE(budget.Take(kOrdinary));
  EXPECT_FALSE(budget.MayKeep(kOrdinary));
  for (int i = 0; i < 11; ++i) budget.Release(kOrdinary);
  // Two large frames that fit together are both taken; a third is not.
  EXPECT_FALSE(budget.Take(kLarge));
  budget.Release(kLarge);
  const size_t kSmallLarge = 2100 * 2100 * 4;
  EXPECT_TRUE(budget.Take(kSmallLarge));
  EXPECT_TRUE(budget.Take(kSmallLarge));
  EXPECT_TRUE(budget.Take(kSmallLarge));
  EXPECT_FALSE(budget.Take(kSmallLarge));
  EXPECT_TRUE(budget.MayKeep(kOrdinary));
  EXPECT_FALSE(budget.MayKeep(kSmallLarge));
  for (int i = 0; i < 3; ++i) budget.Release(kSmallLarge);
  EXPECT_EQ(budget.Used(), 0u);
}

}  // namespace
}  // namespace cef_frames
