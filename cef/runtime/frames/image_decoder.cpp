#include "runtime/frames/image_decoder.h"

#include <cstring>
#include <memory>

#include "runtime/frames/decoder_memory.h"

// stb_image decodes both formats rather than WIC: measured under Wine 8 on
// 1280x720 frames, it decodes PNG as fast as WIC (about 60 ms each on this
// machine) and JPEG in 36 ms where WIC needs 54 to 63, and it behaves the
// same on Windows and under Wine.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC cef_frames::DecoderAlloc
#define STBI_REALLOC cef_frames::DecoderRealloc
#define STBI_FREE cef_frames::DecoderFree
#include <stb/stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == cef_frames::kMaxImageSide);

namespace cef_frames {
namespace {

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// c * a / 255, rounded, as Skia premultiplies.
inline uint32_t MulDiv255(uint32_t c, uint32_t a) {
  const uint32_t product = c * a + 128;
  return (product + (product >> 8)) >> 8;
}

// RGBA straight alpha (as stb gives it) to premultiplied BGRA; true when
// every alpha is 255.
bool ToPremultipliedBgra(const stbi_uc* rgba, size_t pixels, uint8_t* bgra) {
  uint32_t all_alpha = 0xFF;
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t p;
    std::memcpy(&p, rgba + i * 4, 4);
    const uint32_t a = p >> 24;
    all_alpha &= a;
    uint32_t out;
    if (a == 0xFF) {
      out = (p & 0xFF00FF00) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
    } else {
      const uint32_t r = MulDiv255(p & 0xFF, a), g = MulDiv255((p >> 8) & 0xFF, a),
                     b = MulDiv255((p >> 16) & 0xFF, a);
      out = b | g << 8 | r << 16 | a << 24;
    }
    std::memcpy(bgra + i * 4, &out, 4);
  }
  return all_alpha == 0xFF;
}

}  // namespace

bool DecodeImage(const std::vector<uint8_t>& bytes, PaintedFrame& frame) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(
      bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
  if (!rgba) return false;

  const size_t pixels = static_cast<size_t>(width) * height;
  frame.width = width;
  frame.height = height;
  frame.bgra.resize(pixels * 4);
  frame.opaque = ToPremultipliedBgra(rgba.get(), pixels, frame.bgra.data());
  return true;
}

}  // namespace cef_frames
