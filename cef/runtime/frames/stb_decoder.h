#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/frames/frame_types.h"

namespace cef_frames {

// Decodes any PNG or baseline or progressive JPEG with stb_image: slower
// than the fast decoders, used for the forms they leave. Same contract as
// ImageDecoder::Decode; safe on any number of threads at once.
bool DecodeWithStb(const uint8_t* data, size_t size, PaintedFrame& frame);

}  // namespace cef_frames
