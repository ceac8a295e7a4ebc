#pragma once

#include <cstdint>

// A premultiplied BGRA pixel of the pixel memory over white, opaque: what
// the page looks like in a browser window, where its transparent parts
// show white.
inline uint32_t OverWhite(uint32_t pixel) {
  const uint32_t uncovered = 255 - (pixel >> 24);
  return 0xFF000000 | ((pixel & 0x00FFFFFF) + uncovered * 0x010101);
}
