#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// What the screen shows of a window's client area, read back from the
// display as a person would see it (any process's window).
class ScreenCapture {
 public:
  explicit ScreenCapture(HWND window);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // 0x00RRGGBB at a client point; 0 outside the capture.
  uint32_t At(int x, int y) const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<uint32_t> m_pixels;
};

// Whether two colours are within `tolerance` in each channel (pages that
// repaint often come as JPEG).
bool NearColour(uint32_t a, uint32_t b, int tolerance = 24);
