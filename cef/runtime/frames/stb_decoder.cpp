/*
 * Fallback decoding of a whole image in memory: stb_image, compiled privately into this unit,
 * yields RGBA, which is then converted into the frame's BGRA buffer.
 */
#include "runtime/frames/stb_decoder.h"

#include <memory>

#include "runtime/frames/decoder_memory.h"
#include "runtime/frames/premultiplied_bgra.h"

// stb_image decodes what the fast decoders leave: PNGs other than 8-bit RGB
// and RGBA without interlacing, JPEGs that libjpeg-turbo refuses.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
// stb_image needs the three replaced together, since a block from one allocator must not be freed
// by another.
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

}  // namespace

bool DecodeWithStb(const uint8_t* data, size_t size, PaintedFrame& frame) {
  // stb_image takes the length as an int, which a larger size would overflow.
  if (size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, StbFree> rgba(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4));
  // The frame is untouched up to here, so a failed decode leaves its former contents.
  if (!rgba) return false;

  const size_t pixels = static_cast<size_t>(width) * height;
  frame.width = width;
  frame.height = height;
  frame.bgra.resize(pixels * 4);
  frame.opaque = RgbaToPremultipliedBgra(rgba.get(), pixels, frame.bgra.data());
  return true;
}

}  // namespace cef_frames
