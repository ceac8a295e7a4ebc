/*
 * Turns a view's size, scale and screen into numbers within fixed limits. Pixel sizes come first,
 * rounded from size times scale, then cut to the side limit and the area limit; page sizes are
 * derived from them last.
 */
#include "runtime/browser/view_metrics.h"

#include <algorithm>
#include <cmath>

namespace cef_runtime {

namespace {

// The engine's own limit for screen sizes and positions.
constexpr int kMaxScreenValue = 10000000;

int ScreenValue(int value) { return std::clamp(value, 0, kMaxScreenValue); }

}  // namespace

ViewMetrics ClampedViewMetrics(const CefRect& view, float scale, const CefRect& screen, int screenX, int screenY) {
  ViewMetrics metrics;
  if (view.width <= 0 || view.height <= 0) return metrics;
  // NaN, infinity, zero and negative scales become 1; the finite check has to come first, as clamp
  // would let NaN through.
  metrics.scale = std::isfinite(scale) && scale > 0 ? std::clamp(scale, 1.0f / 16, 16.0f) : 1;
  const double wantedWidth = std::max(1.0, std::round(view.width * double(metrics.scale)));
  const double wantedHeight = std::max(1.0, std::round(view.height * double(metrics.scale)));
  double pixelWidth = std::min<double>(wantedWidth, kMaxViewSide);
  double pixelHeight = std::min<double>(wantedHeight, kMaxViewSide);
  // Too large an area shrinks both sides alike.
  if (pixelWidth * pixelHeight > kMaxViewArea) {
    // The square root spreads the cut over both sides: 10000 by 10000 gives about 0.579, so 5792
    // by 5792. Rounding down keeps the area within the limit.
    const double shrink = std::sqrt(kMaxViewArea / (pixelWidth * pixelHeight));
    pixelWidth = std::max(1.0, std::floor(pixelWidth * shrink));
    pixelHeight = std::max(1.0, std::floor(pixelHeight * shrink));
  }
  metrics.pixelWidth = static_cast<int>(pixelWidth);
  metrics.pixelHeight = static_cast<int>(pixelHeight);
  const bool clamped = pixelWidth != wantedWidth || pixelHeight != wantedHeight;
  // Dividing back only after a cut keeps rounding out of ordinary sizes: 101 at scale 1.25 is 126
  // pixels, which would come back as 100.
  metrics.width = clamped ? std::max(1, static_cast<int>(pixelWidth / metrics.scale)) : view.width;
  metrics.height = clamped ? std::max(1, static_cast<int>(pixelHeight / metrics.scale)) : view.height;
  metrics.screenWidth = ScreenValue(screen.width);
  metrics.screenHeight = ScreenValue(screen.height);
  metrics.screenX = ScreenValue(screenX);
  metrics.screenY = ScreenValue(screenY);
  return metrics;
}

}  // namespace cef_runtime
