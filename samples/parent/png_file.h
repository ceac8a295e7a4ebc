#pragma once

#include <cstdint>
#include <string>

// Writes `width` × `height` BGRA pixels (rows top first, stride width × 4)
// to a PNG file; false when the file cannot be written.
bool WritePng(const std::wstring& path, const uint8_t* bgra, int width, int height);
