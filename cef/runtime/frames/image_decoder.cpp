#include "runtime/frames/image_decoder.h"

#include <algorithm>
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

// The engine's screencast images already hold premultiplied colour (what
// the compositor paints): RGBA as stb gives it becomes BGRA, each colour
// limited to its alpha so that a lossy or foreign image cannot break the
// premultiplied form. True when every alpha is 255.
bool ToPremultipliedBgra(const stbi_uc* rgba, size_t pixels, uint8_t* bgra) {
  uint32_t all_alpha = 0xFF;
  for (size_t i = 0; i < pixels; ++i) {
    const stbi_uc* in = rgba + i * 4;
    const uint8_t a = in[3];
    all_alpha &= a;
    uint8_t* out = bgra + i * 4;
    out[0] = std::min(in[2], a);
    out[1] = std::min(in[1], a);
    out[2] = std::min(in[0], a);
    out[3] = a;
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
