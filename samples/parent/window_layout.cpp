/*
 * Computes the window's rectangles from its client size alone, keeping no state. The pane's fixed
 * width comes off first, and the bar and the browsers share what remains.
 */
#include "samples/parent/window_layout.h"

#include <algorithm>

namespace window_layout {
namespace {

constexpr int kButtonWidth = 130;
constexpr int kLabelWidth = 64;
constexpr int kMargin = 6;

int BrowsersWidth(int width) { return std::max(0, width - kPaneWidth); }

}  // namespace

std::vector<RECT> BrowserViews(int width, int height, int count) {
  if (count <= 0) return {};
  const int total = BrowsersWidth(width);
  // The gaps come off before the division: a width of 1284 leaves 1004, so two browsers get 500
  // each, at 0 and 504. The lower bound of 1 keeps a view from being empty in a tiny window.
  const int each = std::max(1, (total - kGap * (count - 1)) / count);
  const int viewHeight = std::clamp(height - kBarHeight, 1, kMaxSide);
  std::vector<RECT> views;
  for (int i = 0; i < count; ++i) {
    const int left = i * (each + kGap);
    views.push_back(RECT{left, kBarHeight, left + std::min(each, kMaxSide), kBarHeight + viewHeight});
  }
  return views;
}

RECT DrivenLabel(int) { return RECT{kMargin, kMargin + 4, kMargin + kLabelWidth, kBarHeight - kMargin}; }

RECT AddressBar(int width) {
  const int left = kMargin + kLabelWidth;
  // In a narrow window the bar shrinks to zero width instead of turning inside out.
  const int right = std::max(left, BrowsersWidth(width) - kButtonWidth - 2 * kMargin);
  return RECT{left, kMargin, right, kBarHeight - kMargin};
}

RECT SecondBrowserButton(int width) {
  const int right = std::max(kMargin, BrowsersWidth(width) - kMargin);
  return RECT{right - kButtonWidth, kMargin, right, kBarHeight - kMargin};
}

RECT Pane(int width, int height) { return RECT{BrowsersWidth(width), 0, width, height}; }

}  // namespace window_layout
