#pragma once

#include <cstdint>
#include <string>

// Writes `width` × `height` premultiplied BGRA pixels (rows top first,
// stride width × 4), as the host paints them, to an opaque RGB PNG file
// that shows them over white, as the live window does; false when the
// file cannot be written.
bool WritePng(const std::wstring& path, const uint8_t* bgra, int width, int height);
