#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/frames/decode_result.h"
#include "runtime/frames/frame_types.h"

namespace cef_frames {

// libjpeg-turbo with its SIMD code, straight into the frame's BGRA buffer,
// with the accurate inverse DCT (the fast one is off by up to 61 levels on
// the engine's frames). One per thread: it keeps its decompressor.
class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // kOtherForm for CMYK and YCCK, which it does not turn into BGRA;
  // kDamaged for what it cannot read whole without a warning (the frame's
  // pixels are then undefined).
  DecodeResult Decode(const uint8_t* data, size_t size, PaintedFrame& frame);

 private:
  void* handle_;  // tjhandle; null when it could not be made
};

}  // namespace cef_frames
