#pragma once

#include <cstdint>
#include <vector>

#include "runtime/frames/frame_types.h"

namespace cef_frames {

// Decodes a PNG or a JPEG into `frame`'s width, height, premultiplied BGRA
// pixels and opaque flag. False for any other format, for corrupt data and
// for images larger than kMaxImageSide on a side. Safe on any number of
// threads at once.
bool DecodeImage(const std::vector<uint8_t>& bytes, PaintedFrame& frame);

inline constexpr int kMaxImageSide = 16384;

}  // namespace cef_frames
