/*
 * Checks ParseEngineMessage against an ordinary JSON parse of the same text. A table of messages
 * places a long image where the parser may expect one, in near misses of that place, and in texts
 * cut short. Only the results are compared, so a case does not show which way the parser took.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/engine/message_parser.h"

namespace cef_runtime {
namespace {

// Gives the same text for the same size. 7919 leaves 47 modulo 64, an odd step, so 64 characters
// in a row use the whole alphabet: the text begins A, v, e. No character needs escaping in JSON.
std::string Image(size_t size) {
  std::string image;
  const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < size; ++i) image.push_back(alphabet[(i * 7919) % 64]);
  return image;
}

// Whatever the message, the result is what a whole parse gives: the
// frame's image cut out and put back, or the message parsed as it is.
TEST(EngineMessage, ParsesAsAWholeParseWouldWhereverTheImageIs) {
  const std::string image = Image(200000);
  const std::string lightImage = Image(3000);
  // The raw strings break off inside the quotes of the data value, so the image is joined in
  // without any of its own.
  const std::string frame = R"({"method":"Page.screencastFrame","params":{"data":")" + image +
                            R"(","metadata":{"deviceWidth":800,"timestamp":1.5},"sessionId":3},"sessionId":"S"})";
  // The near misses vary one thing at a time: key order, an earlier data key, an escape, the
  // method or the nesting. Half of the frame, about 100,000 characters, ends inside the image,
  // leaving an unclosed string.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a frame", frame},
      {"a frame, its keys in another order",
       R"({"sessionId":"S","params":{"sessionId":3,"metadata":{"deviceWidth":800},"data":")" + image +
           R"("},"method":"Page.screencastFrame"})"},
      {"another data key before the image",
       R"({"method":"Page.screencastFrame","params":{"metadata":{"data":"x"},"data":")" + image + R"("}})"},
      {"an image with an escape", R"({"method":"Page.screencastFrame","params":{"data":"ab\/)" + image + R"("}})"},
      {"an image with an escape far into it",
       R"({"method":"Page.screencastFrame","params":{"data":")" + image + R"(\/)" + image + R"("}})"},
      {"a long message of another method",
       R"({"method":"Runtime.consoleAPICalled","params":{"data":")" + image + R"("}})"},
      {"a light page's frame",
       R"({"method":"Page.screencastFrame","params":{"data":")" + lightImage + R"(","sessionId":3}})"},
      {"a screenshot's reply", R"({"id":4,"result":{"data":")" + image + R"("},"sessionId":"S"})"},
      {"a reply, its image not the result's first key",
       R"({"id":4,"result":{"kind":"png","data":")" + image + R"("}})"},
      {"a reply whose result holds an empty data",
       R"({"id":4,"result":{"data":"","more":{"result":{"data":")" + image + R"("}}}})"},
      {"an event holding a result with an image",
       R"({"method":"Runtime.consoleAPICalled","params":{"result":{"data":")" + image + R"("}}})"},
      {"a short frame", R"({"method":"Page.screencastFrame","params":{"data":"QUJD","metadata":{}}})"},
      {"a frame cut short", frame.substr(0, frame.size() / 2)},
      {"a frame without its last brace", frame.substr(0, frame.size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The parser gets a copy of its own, while the expected value comes from the untouched text.
    std::string text = c.text;
    // With exceptions off, malformed text gives a discarded value instead of throwing, which the
    // two cut frames rely on.
    const Json want = Json::parse(c.text, nullptr, false);
    const Json got = ParseEngineMessage(text);
    EXPECT_EQ(got.is_discarded(), want.is_discarded());
    if (!want.is_discarded()) {
      // A failure here does not print the two values, which can hold hundreds of thousands of
      // characters; the trace names the case.
      EXPECT_TRUE(got == want);
    }
  }
}

}  // namespace
}  // namespace cef_runtime
