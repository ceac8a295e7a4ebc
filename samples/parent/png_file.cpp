/*
 * Flattens the pixel memory onto white, encodes it to PNG in memory and then writes the file in
 * one call.
 */
#include "samples/parent/png_file.h"

#include <windows.h>

#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "samples/parent/over_white.h"

namespace {

void AppendToVector(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

}  // namespace

bool WritePng(const std::wstring& path, const uint8_t* bgra, int width, int height) {
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> rgb(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t pixel;
    // Read as a little-endian integer, the bytes B, G, R, A become 0xAARRGGBB, hence the shifts
    // below. Half-covered red, 0x80800000, gets 0x7F added to each channel and is stored as FF 7F
    // 7F.
    memcpy(&pixel, bgra + i * 4, 4);
    const uint32_t shown = OverWhite(pixel);
    rgb[i * 3] = static_cast<uint8_t>(shown >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(shown >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(shown);
  }
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendToVector, &png, width, height, 3, rgb.data(), width * 3)) return false;

  // Opened only after encoding succeeded, because CREATE_ALWAYS empties an existing file.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) &&
                  written == png.size();
  CloseHandle(file);
  return ok;
}
