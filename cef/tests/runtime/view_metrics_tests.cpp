// The view the engine is asked to paint: whatever the render handler
// answers, no side beyond 16k pixels and no area beyond an 8K screen's.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "runtime/browser/view_metrics.h"

namespace cef_runtime {
namespace {

// Pixel sizes are what gets painted; page sizes are the same view before scaling, so pixels are
// about page size times pageScale.
struct ViewCase {
  int width, height;
  float scale;
  int pixelWidth, pixelHeight;  // expected
  int pageWidth, pageHeight;
  float pageScale;
};

TEST(ViewMetrics, SizesTheEngineCanPaintPassAndOthersShrink) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Halves round up: 401 * 1.5 = 601.5 gives 602. The area limit is 8192 * 4096 = 33554432, and
  // 16384 / sqrt(8) = 5792.6 is cut to 5792, since 5793 squared would exceed it. At scale 2 the
  // page is 5792 / 2 = 2896. Zero, negative and NaN scales become 1, and 1000 is held at 16.
  const ViewCase cases[] = {
      {400, 300, 1, 400, 300, 400, 300, 1},
      {401, 301, 1.5f, 602, 452, 401, 301, 1.5f},
      {16384, 1024, 1, 16384, 1024, 16384, 1024, 1},
      {20000, 10, 1, 16384, 10, 16384, 10, 1},
      {8192, 4096, 1, 8192, 4096, 8192, 4096, 1},
      // Past the area both sides shrink alike: 16384 x 16384 by 1/sqrt(8).
      {100000, 100000, 1, 5792, 5792, 5792, 5792, 1},
      {INT_MAX, INT_MAX, 1, 5792, 5792, 5792, 5792, 1},
      {1, INT_MAX, 1, 1, 16384, 1, 16384, 1},
      {10000, 10000, 2, 5792, 5792, 2896, 2896, 2},
      // Scales the engine cannot use.
      {400, 300, 0, 400, 300, 400, 300, 1},
      {400, 300, -2, 400, 300, 400, 300, 1},
      {400, 300, nan, 400, 300, 400, 300, 1},
      {100, 50, 1000, 1600, 800, 100, 50, 16},
  };
  for (const ViewCase& c : cases) {
    const ViewMetrics m = ClampedViewMetrics(CefRect(0, 0, c.width, c.height), c.scale, CefRect(0, 0, 1920, 1080), 0, 0);
    const std::string which = std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.scale);
    EXPECT_EQ(c.pixelWidth, m.pixelWidth) << which;
    EXPECT_EQ(c.pixelHeight, m.pixelHeight) << which;
    EXPECT_EQ(c.pageWidth, m.width) << which;
    EXPECT_EQ(c.pageHeight, m.height) << which;
    EXPECT_EQ(c.pageScale, m.scale) << which;
    // Widened before multiplying, so that sides left unclamped would fail the check and not
    // overflow an int.
    EXPECT_LE(static_cast<long long>(m.pixelWidth) * m.pixelHeight, kMaxViewArea) << which;
  }
}

TEST(ViewMetrics, AnEmptyViewAsksNothingAndScreenValuesStayInTheEnginesRange) {
  // An unusable height also brings the pixel width to 0, so the width alone shows that there is
  // nothing to paint.
  EXPECT_EQ(0, ClampedViewMetrics(CefRect(0, 0, 0, 300), 1, CefRect(), 0, 0).pixelWidth);
  EXPECT_EQ(0, ClampedViewMetrics(CefRect(0, 0, 400, -1), 1, CefRect(), 0, 0).pixelWidth);
  // Each screen value is held between 0 and 10000000: INT_MAX drops to the upper end, while -4 and
  // INT_MIN rise to 0.
  const ViewMetrics outside = ClampedViewMetrics(CefRect(0, 0, 10, 10), 1, CefRect(0, 0, INT_MAX, -4), INT_MAX, INT_MIN);
  EXPECT_EQ(10000000, outside.screenWidth);
  EXPECT_EQ(0, outside.screenHeight);
  EXPECT_EQ(10000000, outside.screenX);
  EXPECT_EQ(0, outside.screenY);
}

}  // namespace
}  // namespace cef_runtime
