#include "runtime/frames/base64.h"

#include <array>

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
  for (size_t i = 0; i < whole; i += 4) {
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
