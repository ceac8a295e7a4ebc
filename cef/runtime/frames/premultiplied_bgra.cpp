#include "runtime/frames/premultiplied_bgra.h"

#include <emmintrin.h>

#include <algorithm>

namespace cef_frames {

// Four pixels a step with SSE2 (every x86-64 has it): a frame's worth is a
// few hundred microseconds rather than milliseconds.
bool RgbaToPremultipliedBgra(const uint8_t* rgba, size_t pixels, uint8_t* bgra) {
  const __m128i red_blue = _mm_set1_epi32(0x00FF00FF);
  __m128i all = _mm_set1_epi32(-1);
  size_t i = 0;
  for (; i + 4 <= pixels; i += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
    all = _mm_and_si128(all, in);
    __m128i alpha = _mm_srli_epi32(in, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i rb = _mm_and_si128(in, red_blue);
    const __m128i swapped = _mm_or_si128(_mm_andnot_si128(red_blue, in),
                                         _mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgra + i * 4), _mm_min_epu8(swapped, alpha));
  }
  // Only the alpha bytes of the lanes tell: colours may be anything.
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all);
  uint32_t all_alpha = (lanes[0] & lanes[1] & lanes[2] & lanes[3]) >> 24;
  for (; i < pixels; ++i) {
    const uint8_t* in = rgba + i * 4;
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

void RgbToBgra(const uint8_t* rgb, size_t pixels, uint8_t* bgra) {
  for (size_t i = 0; i < pixels; ++i) {
    bgra[i * 4] = rgb[i * 3 + 2];
    bgra[i * 4 + 1] = rgb[i * 3 + 1];
    bgra[i * 4 + 2] = rgb[i * 3];
    bgra[i * 4 + 3] = 0xFF;
  }
}

}  // namespace cef_frames
