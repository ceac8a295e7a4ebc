/*
 * Picks a decoder by the image's leading bytes, tries the fast one first and hands only the forms
 * it does not take to stb_image.
 */
#include "runtime/frames/image_decoder.h"

#include "runtime/frames/stb_decoder.h"

namespace cef_frames {
namespace {

bool IsJpeg(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

bool ImageDecoder::Decode(const uint8_t* data, size_t size, PaintedFrame& frame) {
  // Data that is neither JPEG nor PNG also goes to png_, whose signature check answers kOtherForm.
  const DecodeResult fast = IsJpeg(data, size) ? jpeg_.Decode(data, size, frame)
                                               : png_.Decode(data, size, frame);
  if (fast == DecodeResult::kOtherForm) return DecodeWithStb(data, size, frame);
  return fast == DecodeResult::kDecoded;
}

void ImageDecoder::Trim(size_t bytes) { png_.Trim(bytes); }

size_t ImageDecoder::KeptBytes() const { return png_.KeptBytes(); }

}  // namespace cef_frames
