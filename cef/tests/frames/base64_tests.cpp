#include <gtest/gtest.h>

#include <string>

#include "runtime/frames/base64.h"
#include "test_images.h"

namespace cef_frames_test {
namespace {

using cef_frames::DecodeBase64;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64, DecodesEveryPaddingForm) {
  const struct {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"", ""},         {"TQ==", "M"},     {"TQ", "M"},         {"TWE=", "Ma"},
      {"TWE", "Ma"},    {"TWFu", "Man"},   {"TWFuTQ==", "ManM"}, {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(DecodeBase64(c.text, out)) << c.text;
    EXPECT_EQ(out, Bytes(c.bytes)) << c.text;
  }
}

TEST(Base64, RejectsWhatIsNotBase64) {
  for (const char* text : {"T", "TWFuT", "TW=u", "TWF\n", "TW-u", "TWFu====", "=", "T===",
                           "TWFu\xc3\xa9"}) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(DecodeBase64(text, out)) << text;
  }
}

// One character that is not of the alphabet anywhere in a long text,
// where the text is decoded sixteen characters a step.
TEST(Base64, RejectsAStrayCharacterAnywhereInALongText) {
  std::vector<uint8_t> bytes(75);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37);
  const std::string text = Base64(bytes);
  ASSERT_EQ(text.size(), 100u);
  for (size_t at = 0; at < text.size(); ++at) {
    for (char stray : {'-', '\n', '=', '\0', '\x80', '\xff', '@', '[', '`', '{', ':', '*'}) {
      if (stray == '=' && at == text.size() - 1) continue;  // padding there
      std::string damaged = text;
      damaged[at] = stray;
      std::vector<uint8_t> out;
      EXPECT_FALSE(DecodeBase64(damaged, out)) << "at " << at << ", byte " << int(uint8_t(stray));
    }
  }
}

// Every byte value in every position of the last group, as crypt32 encodes it.
TEST(Base64, RoundTripsCrypt32Encoding) {
  for (size_t length = 1; length <= 260; ++length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + length);
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecodeBase64(Base64(bytes), out)) << length;
    EXPECT_EQ(out, bytes) << length;
  }
}

}  // namespace
}  // namespace cef_frames_test
