#include "runtime/engine/message_parser.h"

#include <string_view>

#include "runtime/common/byte_search.h"

namespace cef_runtime {
namespace {

// Shorter messages are parsed as they are. A light page's frame is a few
// kilobytes of base64, which the parser would still go through a character
// at a time.
constexpr size_t kLongMessage = 1024;
// Quotes inside a JSON string are escaped, so these can only be the
// message's own keys and values.
constexpr std::string_view kFrameMethod = "\"method\":\"Page.screencastFrame\"";
constexpr std::string_view kDataKey = "\"data\":\"";
// A screenshot's reply, its image the result's first key.
constexpr std::string_view kImageResult = "\"result\":{\"data\":\"";

// Where the image's key is: a frame's params.data, or a reply's
// result.data; npos for a message of neither form.
size_t ImageKey(const std::string& text) {
  if (text.find(kFrameMethod) != std::string::npos) return text.find(kDataKey);
  const size_t result = text.find(kImageResult);
  return result == std::string::npos ? result : result + kImageResult.size() - kDataKey.size();
}

// The image's place in the parsed message when it is the empty string left
// by the cut: a frame's params.data, or a reply's result.data.
Json* EmptiedImage(Json& message) {
  if (!message.is_object()) return nullptr;
  auto method = message.find("method");
  auto holder = method == message.end() ? message.find("result") : message.find("params");
  if (holder == message.end() || !holder->is_object()) return nullptr;
  if (method != message.end() ? *method != "Page.screencastFrame" : !message.contains("id")) return nullptr;
  auto data = holder->find("data");
  if (data == holder->end() || !data->is_string() || !data->get_ref<const std::string&>().empty()) return nullptr;
  return &*data;
}

}  // namespace

Json ParseEngineMessage(std::string& text) {
  if (text.size() < kLongMessage) return Json::parse(text, nullptr, false);
  const size_t key = ImageKey(text);
  if (key == std::string::npos) return Json::parse(text, nullptr, false);
  const size_t begin = key + kDataKey.size();
  const char* const stop = FindEither(text.data() + begin, text.data() + text.size(), '"', '\\');
  // Base64 needs no escapes; an image text with one is parsed as it is.
  if (stop == text.data() + text.size() || *stop == '\\') return Json::parse(text, nullptr, false);
  const size_t end = stop - text.data();

  std::string image(text, begin, end - begin);
  text.erase(begin, end - begin);
  Json message = Json::parse(text, nullptr, false);
  if (Json* data = EmptiedImage(message)) {
    *data = std::move(image);
    return message;
  }
  // The cut was not the image after all.
  text.insert(begin, image);
  return Json::parse(text, nullptr, false);
}

}  // namespace cef_runtime
