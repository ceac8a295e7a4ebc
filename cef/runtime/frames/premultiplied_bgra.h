#pragma once

#include <cstddef>
#include <cstdint>

namespace cef_frames {

// RGBA rows as the engine's PNGs hold them (premultiplied colour) become
// BGRA, each colour limited to its alpha so that a lossy or foreign image
// cannot break the premultiplied form. True when every alpha is 255.
bool RgbaToPremultipliedBgra(const uint8_t* rgba, size_t pixels, uint8_t* bgra);

// RGB becomes opaque BGRA.
void RgbToBgra(const uint8_t* rgb, size_t pixels, uint8_t* bgra);

}  // namespace cef_frames
