#pragma once

// What the screen shows of a window's client area, as a screenshot: the
// pixels of every window over it, child windows of other processes too, as
// a person would see them.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace testing_support {

class ScreenCapture {
 public:
  // The client area of `window` as the screen shows it now.
  static ScreenCapture Of(HWND window);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // 0xFFRRGGBB at a client position; 0 outside.
  uint32_t At(int x, int y) const;
  // How many different colours the part (x, y, width, height) holds.
  size_t ColorsIn(int x, int y, int width, int height) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace testing_support
