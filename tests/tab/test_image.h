#pragma once

// Frames for paint tests: every pixel different, and the last byte of the
// image is the last readable one, so that a read past its end faults.

#include <cstdint>
#include <string>
#include <functional>

#include "tests/parent/pixel_memory.h"

namespace tab_tests {

class TestImage {
 public:
  // Pixel (x, y) is `tag` in the top byte, then y and x in 12 bits each.
  TestImage(int width, int height, uint8_t tag);
  ~TestImage();
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const void* Data() const { return m_pixels; }
  uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

 private:
  int m_width;
  int m_height;
  void* m_region = nullptr;
  uint32_t* m_pixels = nullptr;
};

// The first pixel of a `width` × `height` view in `memory` (rows at the view
// width) that differs from `expected`, described; empty when all match.
std::string FirstMismatch(const test_parent::PixelMemory& memory, int width, int height,
                          const std::function<uint32_t(int x, int y)>& expected);

}  // namespace tab_tests
