/*
 * Encodes plain RGBA pictures as PNG or JPEG with stb_image_write, and reads encoded bytes back
 * through stb_image as the premultiplied BGRA a decoder is compared with. The encoders collect
 * their output in a vector through a callback, and a PNG can then be recut into smaller IDAT
 * chunks with new checksums. The row filter is passed through a global of stb_image_write, so PNGs
 * must not be encoded on two threads at once.
 */
#include "test_images.h"

#include <algorithm>
#include <cstring>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
// A copy of stb_image of the tests' own, with its default allocator.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace cef_frames_test {
namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// The CRC-32 that PNG chunks carry, one bit at a time. 0 - (crc & 1) is all ones when the low bit
// is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The PNG with its one IDAT chunk cut into chunks of at most `chunk` bytes,
// as encoders that stream their output write it.
std::vector<uint8_t> SplitImageData(const std::vector<uint8_t>& png, size_t chunk) {
  std::vector<uint8_t> out(png.begin(), png.begin() + 8);
  // A chunk is 12 bytes besides its data: length, type and checksum, four each.
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    const bool data = std::memcmp(&png[at + 4], "IDAT", 4) == 0;
    // The second condition gives a chunk without data, such as IEND, its one pass. An IDAT of 250
    // bytes with `chunk` 100 is written as 100, 100 and 50.
    for (size_t from = 0; from < length || (from == 0 && length == 0); from += chunk) {
      const size_t piece = data ? std::min(chunk, length - from) : length;
      const size_t start = out.size();
      AppendBigEndian(out, uint32_t(piece));
      out.insert(out.end(), &png[at + 4], &png[at + 8]);
      out.insert(out.end(), &png[at + 8 + from], &png[at + 8 + from + piece]);
      // The checksum covers the type and the data but not the length, hence the start four bytes
      // into the piece.
      AppendBigEndian(out, Crc32(&out[start + 4], piece + 4));
      if (!data) break;
    }
    at += 12 + length;
  }
  return out;
}

}  // namespace

Image::Image(int w, int h, uint32_t color) : width(w), height(h), rgba(size_t(w) * h * 4) {
  Fill({0, 0, w, h}, color);
}

// Nothing is clipped: the rectangle must lie within the picture.
void Image::Fill(const cef_frames::Rect& r, uint32_t color) {
  const uint8_t px[4] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color),
                         uint8_t(color >> 24)};
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) std::memcpy(&rgba[(size_t(y) * width + x) * 4], px, 4);
}

uint32_t Image::At(int x, int y) const {
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

std::vector<uint8_t> EncodePng(const Image& image) { return EncodePng(image, PngForm{}); }

std::vector<uint8_t> EncodePng(const Image& image, const PngForm& form) {
  std::vector<uint8_t> pixels;
  const size_t count = size_t(image.width) * image.height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    switch (form.channels) {
      case 1: pixels.push_back(p[1]); break;
      case 2: pixels.insert(pixels.end(), {p[1], p[3]}); break;
      case 3: pixels.insert(pixels.end(), p, p + 3); break;
      default: pixels.insert(pixels.end(), p, p + 4); break;
    }
  }
  // The filter is a global that outlives the call, so it is set back to -1, chosen per row, once
  // the PNG is written.
  stbi_write_force_png_filter = form.filter;
  std::vector<uint8_t> out;
  stbi_write_png_to_func(Append, &out, image.width, image.height, form.channels, pixels.data(),
                         image.width * form.channels);
  stbi_write_force_png_filter = -1;
  return form.chunk ? SplitImageData(out, form.chunk) : out;
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(Append, &out, image.width, image.height, 4, image.rgba.data(), quality);
  return out;
}

std::vector<uint8_t> ReferenceBgra(const std::vector<uint8_t>& encoded, int& width, int& height) {
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(encoded.data(), int(encoded.size()), &width, &height, &channels, 4),
      stbi_image_free);
  if (!rgba) return {};
  std::vector<uint8_t> bgra(size_t(width) * height * 4);
  for (size_t i = 0; i < bgra.size(); i += 4) {
    const uint8_t* in = rgba.get() + i;
    // The stored colour counts as premultiplied already, so it is limited to alpha and not
    // multiplied by it: red 0xFF under alpha 0xC8 becomes 0xC8.
    bgra[i] = std::min(in[2], in[3]);
    bgra[i + 1] = std::min(in[1], in[3]);
    bgra[i + 2] = std::min(in[0], in[3]);
    bgra[i + 3] = in[3];
  }
  return bgra;
}

// Copying the bytes B, G, R, A into a little-endian integer puts alpha in the top byte, which
// gives 0xAARRGGBB.
uint32_t PixelAt(const std::vector<uint8_t>& bgra, int width, int x, int y) {
  uint32_t pixel;
  std::memcpy(&pixel, &bgra[(size_t(y) * width + x) * 4], 4);
  return pixel;
}

}  // namespace cef_frames_test

void PrintTo(const CefRect& rect, std::ostream* out) {
  *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}
