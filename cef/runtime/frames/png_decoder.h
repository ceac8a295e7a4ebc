#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/frames/decode_result.h"
#include "runtime/frames/frame_types.h"

struct libdeflate_decompressor;

namespace cef_frames {

// The PNGs the engine sends (8-bit RGBA or RGB, not interlaced) through
// libdeflate's inflate and a row unfilter, giving the same bytes as
// stb_image. One per thread: it keeps its inflater and buffers, so that a
// frame allocates nothing once the first of its size has been decoded. A
// frame much smaller than the buffers lets them go (they would hold a large
// view's megabytes for as long as the view stays smaller), and so does
// Trim. A large frame (FrameBudget) is inflated into its own pixel buffer
// and unfiltered there, so that its rows (as many megabytes again) need
// no buffer of their own.
class PngDecoder {
 public:
  PngDecoder();
  ~PngDecoder();
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  // kOtherForm for any other PNG (palette, grey, 16 bits, interlaced, a
  // transparent colour key, unknown critical chunks).
  DecodeResult Decode(const uint8_t* data, size_t size, PaintedFrame& frame);
  // Lets go of the buffers when they hold more than `bytes`: what an idle
  // thread keeps.
  void Trim(size_t bytes);
  // The buffers' bytes held between frames.
  size_t KeptBytes() const;

 private:
  struct Header;
  DecodeResult ReadChunks(const uint8_t* data, size_t size, Header& header);
  bool Unfilter(const Header& header, PaintedFrame& frame);
  bool DecodeInPlace(const Header& header, PaintedFrame& frame);

  libdeflate_decompressor* inflater_;
  std::vector<uint8_t> compressed_;  // the image data chunks, joined
  std::vector<uint8_t> rows_;        // inflated: a filter byte and a row, per row
  std::vector<uint8_t> above_first_; // zeros, the row above the first
};

}  // namespace cef_frames
