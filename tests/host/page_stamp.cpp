#include "tests/host/page_stamp.h"

#include <windows.h>

#include <cstdint>

namespace host_tests {

double PageStamp(const test_parent::PixelMemory& memory, int width) {
  uint64_t stamp = 0;
  for (int bit = 0; bit < 48; ++bit) {
    const uint32_t pixel = memory.PixelAt(bit * 8 + 4, 4, width);
    if ((pixel & 0xFF) > 0x80) stamp |= uint64_t{1} << bit;
  }
  return static_cast<double>(stamp);
}

double NowUnixMs() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<double>(ticks - 116444736000000000ULL) / 10000.0;
}

}  // namespace host_tests
