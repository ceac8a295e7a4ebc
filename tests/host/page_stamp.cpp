/*
 * Rebuilds a number from a frame by sampling one pixel per bit, lowest bit leftmost.
 */
#include "tests/host/page_stamp.h"

#include <cstdint>

namespace host_tests {

double PageStamp(const test_parent::PixelMemory& memory, int width) {
  uint64_t stamp = 0;
  for (int bit = 0; bit < 48; ++bit) {
    const uint32_t pixel = memory.PixelAt(bit * 8 + 4, 4, width);
    // Only the low byte counts, so slightly inexact levels still decode.
    if ((pixel & 0xFF) > 0x80) stamp |= uint64_t{1} << bit;
  }
  return static_cast<double>(stamp);
}

}  // namespace host_tests
