#include <gtest/gtest.h>

#include <string>

#include "runtime/common/byte_search.h"

namespace cef_runtime {
namespace {

// Every length around the sixteen-byte steps, the wanted byte at every
// place or nowhere, and the other wanted byte after it.
TEST(ByteSearch, FindsTheFirstWantedByteWhereverItIs) {
  for (size_t length = 0; length <= 50; ++length) {
    for (size_t at = 0; at <= length; ++at) {
      std::string text(length, 'a');
      if (at < length) text[at] = '"';
      if (at + 1 < length) text[length - 1] = '\\';
      const char* begin = text.data();
      const char* end = begin + length;
      const char* wanted = at < length ? begin + at : end;
      SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
      EXPECT_EQ(FindEither(begin, end, '"', '\\'), wanted);
      EXPECT_EQ(FindByte(begin, end, '"'), wanted);
      EXPECT_EQ(FindByte(begin, end, 'b'), end);
    }
  }
}

TEST(ByteSearch, FindsTheNulOfAMessage) {
  const std::string messages("{\"id\":1}\0{\"id\":2}\0", 18);
  const char* end = messages.data() + messages.size();
  const char* first = FindByte(messages.data(), end, '\0');
  ASSERT_EQ(first, messages.data() + 8);
  EXPECT_EQ(FindByte(first + 1, end, '\0'), end - 1);
}

}  // namespace
}  // namespace cef_runtime
