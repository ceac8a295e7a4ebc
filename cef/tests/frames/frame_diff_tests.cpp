/*
 * Checks ChangedRects on pairs of synthetic pictures, with no rendering involved. Picture paints
 * boxes on a plain ground, so two lists of boxes fix exactly which pixels differ. The first test
 * compares the returned rectangles literally; the second, where joining leaves several valid
 * answers, checks only their number, coverage, bounds and total area.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/frames/frame_diff.h"
#include "test_images.h"

namespace cef_frames_test {
namespace {

using cef_frames::ChangedRects;
using cef_frames::Rect;

// A BGRA buffer of one colour with boxes painted in another.
std::vector<uint8_t> Picture(int width, int height, const std::vector<Rect>& boxes) {
  // Ground bytes are all 0xFF and box bytes all 0x40, so a boxed pixel differs from the ground in
  // all four channels. Boxes are not clipped: they must lie inside the picture, or the memset
  // writes over neighbouring rows or past the buffer.
  std::vector<uint8_t> bgra(size_t(width) * height * 4, 0xFF);
  for (const Rect& r : boxes)
    for (int y = r.y; y < r.y + r.height; ++y)
      std::memset(&bgra[(size_t(y) * width + r.x) * 4], 0x40, size_t(r.width) * 4);
  return bgra;
}

bool Covers(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  return false;
}

TEST(FrameDiff, GivesTheExactBoxesOfWhatChanged) {
  const int kW = 203, kH = 150;  // not a multiple of the tile size
  const struct {
    const char* name;
    std::vector<Rect> before, after, expected;
  } cases[] = {
      {"nothing", {{10, 10, 20, 20}}, {{10, 10, 20, 20}}, {}},
      {"one pixel", {}, {{77, 66, 1, 1}}, {{77, 66, 1, 1}}},
      {"the last pixel of a row", {}, {{202, 70, 1, 1}}, {{202, 70, 1, 1}}},
      {"the last pixel", {}, {{202, 149, 1, 1}}, {{202, 149, 1, 1}}},
      {"box moved far: old and new place",
       {{5, 6, 20, 20}},
       {{150, 100, 20, 20}},
       {{5, 6, 20, 20}, {150, 100, 20, 20}}},
      {"box moved a little: their union", {{40, 40, 20, 20}}, {{48, 43, 20, 20}}, {{40, 40, 28, 23}}},
      {"box across tile borders appears", {}, {{25, 28, 50, 40}}, {{25, 28, 50, 40}}},
      {"everything", {}, {{0, 0, 203, 150}}, {{0, 0, 203, 150}}},
  };
  for (const auto& c : cases) {
    const auto before = Picture(kW, kH, c.before), after = Picture(kW, kH, c.after);
    // Vector equality also fixes the order of the rectangles, so the old place at (5, 6) has to
    // come before the new one at (150, 100).
    EXPECT_EQ(ChangedRects(before.data(), after.data(), kW, kH), c.expected) << c.name;
  }
}

// Changes in many places: at most kMaxDirtyRects rectangles that cover every
// changed pixel, without taking in much more than changed.
TEST(FrameDiff, JoinsScatteredChangesIntoFewRectsThatCoverThem) {
  const int kW = 640, kH = 479;
  // The modulus keeps each 3x3 box inside the view. Spot 7, for example, lands at 679 % 636 = 43
  // and 427 % 475 = 427.
  auto spots = [](int count) {
    std::vector<Rect> boxes;
    for (int i = 0; i < count; ++i) boxes.push_back({(i * 97) % (kW - 4), (i * 61) % (kH - 4), 3, 3});
    return boxes;
  };
  const struct {
    const char* name;
    std::vector<Rect> boxes;
    // Tight enough to rule out one enclosing rectangle: around the ring that is 200x200 = 40000
    // pixels, while 0.1 of 640x479 allows 30656.
    double max_share;  // of the view's area
  } cases[] = {
      {"3 spots", spots(3), 0.001},
      {"12 spots", spots(12), 0.25},
      {"200 spots", spots(200), 1.0},
      {"last column and last row", {{kW - 1, 0, 1, kH}, {0, kH - 1, kW, 1}}, 0.05},
      {"a ring", {{100, 100, 200, 2}, {100, 298, 200, 2}, {100, 100, 2, 200}, {298, 100, 2, 200}},
       0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Picture(kW, kH, {}), after = Picture(kW, kH, c.boxes);
    const std::vector<Rect> rects = ChangedRects(before.data(), after.data(), kW, kH);
    EXPECT_LE(rects.size(), cef_frames::kMaxDirtyRects);
    for (const Rect& b : c.boxes)
      for (int y = b.y; y < b.y + b.height; ++y)
        for (int x = b.x; x < b.x + b.width; ++x) ASSERT_TRUE(Covers(rects, x, y)) << x << "," << y;
    // Overlapping rectangles count twice here.
    int64_t area = 0;
    for (const Rect& r : rects) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= kW && r.y + r.height <= kH);
      area += int64_t(r.width) * r.height;
    }
    EXPECT_LE(area, c.max_share * kW * kH);
  }
}

}  // namespace
}  // namespace cef_frames_test
