/*
 * Runs MergeRects over a table of rectangle lists and limits and compares the whole list it
 * returns, order included, with the expected one.
 */
#include <gtest/gtest.h>

#include "runtime/frames/rect_merge.h"

namespace cef_frames_test {
namespace {

using cef_frames::MergeRects;
using cef_frames::Rect;

TEST(RectMerge, JoinsFreePairsAndTheCheapestUntilFewEnough) {
  const struct {
    const char* name;
    std::vector<Rect> in;
    size_t max;
    std::vector<Rect> out;
  } cases[] = {
      {"apart, under the limit", {{0, 0, 10, 10}, {50, 50, 10, 10}}, 4,
       {{0, 0, 10, 10}, {50, 50, 10, 10}}},
      {"one inside another", {{0, 0, 10, 10}, {2, 2, 3, 3}}, 4, {{0, 0, 10, 10}}},
      {"side by side, same height", {{0, 0, 10, 10}, {10, 0, 5, 10}}, 4, {{0, 0, 15, 10}}},
      {"over the limit: the nearest pair goes first",
       {{0, 0, 10, 10}, {12, 0, 10, 10}, {200, 200, 10, 10}}, 2,
       {{0, 0, 22, 10}, {200, 200, 10, 10}}},
      {"limit one", {{0, 0, 1, 1}, {9, 9, 1, 1}}, 1, {{0, 0, 10, 10}}},
  };
  // Over the limit, {0, 0, 10, 10} and {12, 0, 10, 10} become {0, 0, 22, 10}, the box around both
  // with the gap filled: 12 + 10 = 22.
  for (const auto& c : cases) EXPECT_EQ(MergeRects(c.in, c.max), c.out) << c.name;
}

}  // namespace
}  // namespace cef_frames_test
