#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/frames/frame_types.h"
#include "support/base64_text.h"

namespace cef_frames_test {

// A picture to encode, straight (not premultiplied) RGBA, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image(int w, int h, uint32_t color);  // color as 0xAARRGGBB
  void Fill(const cef_frames::Rect& r, uint32_t color);
  uint32_t At(int x, int y) const;  // 0xAARRGGBB
};

// Encoders independent of the pipeline's decoder (stb_image_write), and
// base64 from crypt32 (testing_support), so that a fault of our own decoders
// shows.
std::vector<uint8_t> EncodePng(const Image& image);
// How a PNG is written: its row filter (0 to 4 for every row, -1 chosen per
// row), its channels, and the most bytes of image data in one chunk (0: all
// in one).
struct PngForm {
  int filter = -1;
  int channels = 4;  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
  size_t chunk = 0;
};
std::vector<uint8_t> EncodePng(const Image& image, const PngForm& form);
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality);
using testing_support::Base64;

// What stb_image makes of an image, turned into premultiplied BGRA in the
// plainest way: the reference the decoders must match. Empty when it
// cannot read the image.
std::vector<uint8_t> ReferenceBgra(const std::vector<uint8_t>& encoded, int& width, int& height);

// The premultiplied BGRA pixel at (x, y) of a decoded buffer, as 0xAARRGGBB.
uint32_t PixelAt(const std::vector<uint8_t>& bgra, int width, int x, int y);

}  // namespace cef_frames_test

// How a rectangle shows in a failed expectation.
void PrintTo(const CefRect& rect, std::ostream* out);
