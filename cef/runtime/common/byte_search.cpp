/*
 * Compares whole blocks of sixteen bytes, then the rest one by one, so nothing from `end` on is
 * read.
 */
#include "runtime/common/byte_search.h"

#include <emmintrin.h>

namespace cef_runtime {

const char* FindEither(const char* begin, const char* end, char a, char b) {
  const __m128i wantedA = _mm_set1_epi8(a);
  const __m128i wantedB = _mm_set1_epi8(b);
  for (; end - begin >= 16; begin += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantedA), _mm_cmpeq_epi8(bytes, wantedB)));
    // Bit i of the mask stands for byte i, so the lowest set bit is the first match.
    if (found) return begin + __builtin_ctz(static_cast<unsigned>(found));
  }
  for (; begin < end; ++begin) {
    if (*begin == a || *begin == b) return begin;
  }
  return end;
}

}  // namespace cef_runtime
