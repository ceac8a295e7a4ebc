#include "runtime/engine/message_parser.h"

#include <string_view>

#include "runtime/common/byte_search.h"

namespace cef_runtime {
namespace {

// Shorter messages are parsed as they are.
constexpr size_t kLongMessage = 16 * 1024;
// Quotes inside a JSON string are escaped, so these can only be the
// message's own keys and values.
constexpr std::string_view kFrameMethod = "\"method\":\"Page.screencastFrame\"";
constexpr std::string_view kDataKey = "\"data\":\"";

// The frame's params.data when it is the empty string left by the cut.
Json* EmptiedImage(Json& message) {
  if (!message.is_object()) return nullptr;
  auto method = message.find("method");
  auto params = message.find("params");
  if (method == message.end() || *method != "Page.screencastFrame" || params == message.end() ||
      !params->is_object())
    return nullptr;
  auto data = params->find("data");
  if (data == params->end() || !data->is_string() || !data->get_ref<const std::string&>().empty()) return nullptr;
  return &*data;
}

}  // namespace

Json ParseEngineMessage(std::string& text) {
  if (text.size() < kLongMessage || text.find(kFrameMethod) == std::string::npos)
    return Json::parse(text, nullptr, false);
  const size_t key = text.find(kDataKey);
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
  // The cut was not the frame's image after all.
  text.insert(begin, image);
  return Json::parse(text, nullptr, false);
}

}  // namespace cef_runtime
