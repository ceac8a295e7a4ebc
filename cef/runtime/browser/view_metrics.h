#pragma once

#include "include/internal/cef_types_wrappers.h"

namespace cef_runtime {

// What the engine is asked to paint for a view: sizes in device pixels
// and in the page's own (CSS) pixels, limited to what the engine can
// paint whatever the render handler answers. The engine ends when a page
// is made much larger (64k by 64k); beyond 16k a side, or a third of a
// gigapixel, it paints no frame at all.
struct ViewMetrics {
  int width = 0;  // the page's size in its own pixels
  int height = 0;
  float scale = 1;
  int pixelWidth = 0;  // what a frame holds
  int pixelHeight = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  int screenX = 0;
  int screenY = 0;
};

// Longest side and largest area of a frame, in device pixels: an 8K
// screen fits.
constexpr int kMaxViewSide = 16384;
constexpr long long kMaxViewArea = 8192LL * 4096;

// Empty (width 0) when `view` is empty.
ViewMetrics ClampedViewMetrics(const CefRect& view, float scale, const CefRect& screen, int screenX, int screenY);

}  // namespace cef_runtime
