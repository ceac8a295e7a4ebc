#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "channel/channel_record.h"

namespace test_parent {

// The shared pixel memory of one browser, as the parent creates it: the
// named file mapping "CEF_BROWSER_FILEMAPIING_<browser id>", mapped for
// reading the frames the host paints (BGRA rows at the view width).
class PixelMemory {
 public:
  explicit PixelMemory(int32_t browserId, size_t bytes = kPixelMemoryBytes);
  ~PixelMemory();
  PixelMemory(const PixelMemory&) = delete;
  PixelMemory& operator=(const PixelMemory&) = delete;

  bool Valid() const { return m_view != nullptr; }
  uint8_t* Data() const { return m_view; }
  size_t Size() const { return m_size; }
  // The BGRA pixel (x, y) of a frame `width` pixels wide, as 0xAARRGGBB.
  uint32_t PixelAt(int x, int y, int width) const;

 private:
  HANDLE m_mapping = nullptr;
  uint8_t* m_view = nullptr;
  size_t m_size = 0;
};

}  // namespace test_parent
