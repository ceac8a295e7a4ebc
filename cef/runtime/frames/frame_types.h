#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/internal/cef_types_wrappers.h"

namespace cef_frames {

// The largest image side the decoders take.
inline constexpr int kMaxImageSide = 16384;

// A rectangle of the view in pixels, as OnPaint's dirty rectangles.
using Rect = CefRect;

// One Page.screencastFrame as it arrived: its image (base64 of a PNG or a
// JPEG), the view size it was rendered for (its metadata's deviceWidth and
// deviceHeight; 0 when unknown) and its metadata timestamp in seconds.
struct EncodedFrame {
  uint64_t sequence = 0;  // arrival order, increasing
  std::string base64;
  int width = 0;
  int height = 0;
  double timestamp = 0;
};

// A frame as OnPaint receives it: premultiplied BGRA, top row first, stride
// width * 4.
struct PaintedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;
  // What changed since the previously delivered frame; the whole view for the
  // first frame and for the first one after a reset.
  std::vector<Rect> dirty;
  double timestamp = 0;  // the encoded frame's
  bool opaque = false;   // every alpha is 255
  size_t budgeted = 0;   // bytes taken for it from the FrameBudget
};

}  // namespace cef_frames
