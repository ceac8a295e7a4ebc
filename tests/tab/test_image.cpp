/*
 * Lays an image out against the end of its committed memory, and finds the first pixel, row by
 * row, where a view in memory departs from what a test expects.
 */
#include "tests/tab/test_image.h"

#include <windows.h>

#include <cstdio>

namespace tab_tests {

namespace {

constexpr size_t kPage = 4096;

}  // namespace

TestImage::TestImage(int width, int height, uint8_t tag) : m_width(width), m_height(height) {
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  // Rounded up to whole pages: a 10 × 10 image needs 400 bytes and gets 4096, so its pixels start
  // 3696 bytes into the region.
  const size_t committed = (bytes + kPage - 1) / kPage * kPage;
  // One page more is reserved and never committed: the guard.
  m_region = VirtualAlloc(nullptr, committed + kPage, MEM_RESERVE, PAGE_NOACCESS);
  VirtualAlloc(m_region, committed, MEM_COMMIT, PAGE_READWRITE);
  m_pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_region) + committed - bytes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With tag 1, pixel (2, 3) is 0x01003002; coordinates repeat from 4096 on.
      m_pixels[static_cast<size_t>(y) * width + x] = (uint32_t{tag} << 24) | ((y & 0xFFFu) << 12) | (x & 0xFFFu);
    }
  }
}

// MEM_RELEASE requires a size of 0 and gives back the whole reservation, guard page included.
TestImage::~TestImage() { VirtualFree(m_region, 0, MEM_RELEASE); }

std::string FirstMismatch(const test_parent::PixelMemory& memory, int width, int height,
                          const std::function<uint32_t(int x, int y)>& expected) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t got = memory.PixelAt(x, y, width);
      const uint32_t want = expected(x, y);
      if (got == want) continue;
      char text[96];
      snprintf(text, sizeof(text), "pixel (%d, %d) is %08x, not %08x", x, y, got, want);
      return text;
    }
  }
  return "";
}

}  // namespace tab_tests
