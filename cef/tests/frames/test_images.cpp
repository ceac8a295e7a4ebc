#include "test_images.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace cef_frames_test {
namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Image::Image(int w, int h, uint32_t color) : width(w), height(h), rgba(size_t(w) * h * 4) {
  Fill({0, 0, w, h}, color);
}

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

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(Append, &out, image.width, image.height, 4, image.rgba.data(),
                         image.width * 4);
  return out;
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(Append, &out, image.width, image.height, 4, image.rgba.data(), quality);
  return out;
}

uint32_t PixelAt(const std::vector<uint8_t>& bgra, int width, int x, int y) {
  uint32_t pixel;
  std::memcpy(&pixel, &bgra[(size_t(y) * width + x) * 4], 4);
  return pixel;
}

}  // namespace cef_frames_test

void PrintTo(const CefRect& rect, std::ostream* out) {
  *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}
