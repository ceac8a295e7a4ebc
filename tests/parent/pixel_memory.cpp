/*
 * Creates and maps a named memory block for one browser; if either step fails, m_view stays null
 * and Valid() is false.
 */
#include "tests/parent/pixel_memory.h"

#include <cstring>
#include <string>

namespace test_parent {

PixelMemory::PixelMemory(int32_t browserId, size_t bytes) : m_size(bytes) {
  const std::wstring name = kPixelMemoryPrefix + std::to_wstring(browserId);
  const auto size = static_cast<unsigned long long>(bytes);
  // The size is passed as its high and low 32-bit halves.
  m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                 static_cast<DWORD>(size), name.c_str());
  if (m_mapping) m_view = static_cast<uint8_t*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes));
}

PixelMemory::~PixelMemory() {
  if (m_view) UnmapViewOfFile(m_view);
  if (m_mapping) CloseHandle(m_mapping);
}

uint32_t PixelMemory::PixelAt(int x, int y, int width) const {
  uint32_t pixel = 0;
  // Needs a valid view and a pixel inside it: (3, 2) at width 100 is at byte (200 + 3) * 4 = 812.
  memcpy(&pixel, m_view + (static_cast<size_t>(y) * width + x) * 4, sizeof(pixel));
  return pixel;
}

}  // namespace test_parent
