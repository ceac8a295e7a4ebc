#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/frames/frame_types.h"
#include "runtime/frames/jpeg_decoder.h"
#include "runtime/frames/png_decoder.h"

namespace cef_frames {

// Decodes a PNG or a JPEG into a frame's width, height, premultiplied BGRA
// pixels and opaque flag: the engine's forms with libjpeg-turbo and
// libdeflate, any other with stb_image. One per thread; it keeps what the
// decoders reuse from frame to frame.
class ImageDecoder {
 public:
  // False for any other format, for damaged data and for images larger
  // than kMaxImageSide on a side.
  bool Decode(const uint8_t* data, size_t size, PaintedFrame& frame);
  // Lets go of the buffers kept between frames when they hold more than
  // `bytes`.
  void Trim(size_t bytes);
  // The buffers' bytes kept between frames.
  size_t KeptBytes() const;

 private:
  JpegDecoder jpeg_;
  PngDecoder png_;
};

}  // namespace cef_frames
