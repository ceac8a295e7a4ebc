/*
 * Reads the header first, so that unsupported colour spaces and sizes out of range are turned away
 * before the pixel buffer is sized, then decompresses straight into the frame.
 */
#include "runtime/frames/jpeg_decoder.h"

#include <turbojpeg.h>

#include <climits>

namespace cef_frames {

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder() {
  if (handle_) tjDestroy(handle_);
}

DecodeResult JpegDecoder::Decode(const uint8_t* data, size_t size, PaintedFrame& frame) {
  // Without a decompressor, or with a size that does not fit the library's unsigned long (32 bits
  // on Windows), kOtherForm lets the caller try stb_image instead.
  if (!handle_ || size > ULONG_MAX) return DecodeResult::kOtherForm;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle_, data, static_cast<unsigned long>(size), &width, &height,
                          &subsampling, &colorspace) != 0)
    return DecodeResult::kDamaged;
  if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return DecodeResult::kOtherForm;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    return DecodeResult::kDamaged;
  // From here on a failure leaves the frame changed.
  frame.width = width;
  frame.height = height;
  frame.bgra.resize(static_cast<size_t>(width) * height * 4);
  // TJPF_BGRA gives every alpha 255. A warning (damaged data) stops it: a
  // damaged frame is dropped, not shown half grey.
  if (tjDecompress2(handle_, data, static_cast<unsigned long>(size), frame.bgra.data(), width,
                    width * 4, height, TJPF_BGRA, TJFLAG_STOPONWARNING) != 0)
    return DecodeResult::kDamaged;
  frame.opaque = true;
  return DecodeResult::kDecoded;
}

}  // namespace cef_frames
