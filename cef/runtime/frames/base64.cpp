#include "runtime/frames/base64.h"

#include <emmintrin.h>

#include <array>
#include <cstring>

namespace cef_frames {
namespace {

constexpr uint8_t kInvalid = 0xFF;

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
  return table;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

// The value of `c`, or kInvalid.
uint8_t Sextet(char c) { return kTable[static_cast<uint8_t>(c)]; }

// Whether every byte lies in [low, high]; bytes of 128 and more compare as
// negative and lie in no range of the alphabet.
inline __m128i InRange(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

// Sixteen characters into twelve bytes at `dst`, which must have room for
// thirteen (the last group is stored four bytes wide). False when one of
// them is not of the alphabet.
bool DecodeSixteen(const char* text, uint8_t* dst) {
  const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i upper = InRange(chars, 'A', 'Z');
  const __m128i lower = InRange(chars, 'a', 'z');
  const __m128i digit = InRange(chars, '0', '9');
  const __m128i plus = _mm_cmpeq_epi8(chars, _mm_set1_epi8('+'));
  const __m128i slash = _mm_cmpeq_epi8(chars, _mm_set1_epi8('/'));
  const __m128i valid = _mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(_mm_or_si128(digit, plus), slash));
  if (_mm_movemask_epi8(valid) != 0xFFFF) return false;
  // What each class adds to its characters to make their sextets.
  const __m128i shift = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(upper, _mm_set1_epi8(-'A')), _mm_and_si128(lower, _mm_set1_epi8(26 - 'a'))),
      _mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(52 - '0')),
                   _mm_or_si128(_mm_and_si128(plus, _mm_set1_epi8(62 - '+')), _mm_and_si128(slash, _mm_set1_epi8(63 - '/')))));
  const __m128i sextets = _mm_add_epi8(chars, shift);
  // Each group of four sextets a, b, c, d (a first) into a << 18 | b << 12 | c << 6 | d.
  const __m128i byteMask = _mm_set1_epi32(0x00FF00FF);
  const __m128i pairs =
      _mm_or_si128(_mm_slli_epi16(_mm_and_si128(sextets, byteMask), 6), _mm_and_si128(_mm_srli_epi16(sextets, 8), byteMask));
  const __m128i groups =
      _mm_or_si128(_mm_slli_epi32(_mm_and_si128(pairs, _mm_set1_epi32(0xFFFF)), 12), _mm_srli_epi32(pairs, 16));
  alignas(16) uint32_t values[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(values), groups);
  for (uint32_t value : values) {
    const uint32_t bigEndian = __builtin_bswap32(value << 8);
    std::memcpy(dst, &bigEndian, 4);
    dst += 3;
  }
  return true;
}

}  // namespace

bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out) {
  if (text.size() % 4 == 0 && !text.empty() && text.back() == '=') {
    text.remove_suffix(text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1);
  }
  const size_t tail = text.size() % 4;
  if (tail == 1) return false;
  const size_t whole = text.size() - tail;
  out.resize(whole / 4 * 3 + (tail ? tail - 1 : 0));

  uint8_t* dst = out.data();
  size_t i = 0;
  // Sixteen characters a step while at least one more group follows, whose
  // bytes leave room for the step's wide last store.
  for (; i + 16 < whole; i += 16, dst += 12) {
    if (!DecodeSixteen(text.data() + i, dst)) return false;
  }
  for (; i < whole; i += 4) {
    const uint32_t a = Sextet(text[i]), b = Sextet(text[i + 1]), c = Sextet(text[i + 2]),
                   d = Sextet(text[i + 3]);
    if ((a | b | c | d) & 0xC0) return false;  // kInvalid has these bits, sextets never
    const uint32_t bits = a << 18 | b << 12 | c << 6 | d;
    dst[0] = static_cast<uint8_t>(bits >> 16);
    dst[1] = static_cast<uint8_t>(bits >> 8);
    dst[2] = static_cast<uint8_t>(bits);
    dst += 3;
  }
  if (tail == 0) return true;

  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t v = i < tail ? Sextet(text[whole + i]) : 0;
    if (v == kInvalid) return false;
    bits = bits << 6 | v;
  }
  dst[0] = static_cast<uint8_t>(bits >> 16);
  if (tail == 3) dst[1] = static_cast<uint8_t>(bits >> 8);
  return true;
}

}  // namespace cef_frames
