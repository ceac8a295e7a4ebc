/*
 * Copies the URL, method and headers out of the engine's JSON at construction, so that later reads
 * need nothing but the object's own fields.
 */
#include "runtime/v8/navigation_request.h"

namespace cef_runtime {

NavigationRequest::NavigationRequest(const Json& request, bool mainFrame, const std::string& firstParty)
    : url_(request.value("url", std::string())),
      method_(request.value("method", std::string("GET"))),
      mainFrame_(mainFrame),
      firstParty_(firstParty) {
  const auto headers = request.find("headers");
  if (headers == request.end() || !headers->is_object()) return;
  for (auto it = headers->begin(); it != headers->end(); ++it) {
    // A header whose value is not a string is left out.
    if (it.value().is_string()) headers_.emplace(it.key(), it.value().get<std::string>());
  }
}

}  // namespace cef_runtime
