#pragma once

#include <optional>
#include <string>

#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// The parts of a URL that decide which cookies it gets.
struct CookieUrl {
  std::string scheme;  // lower case
  std::string host;    // lower case, without port
  std::string path;    // "/" when the URL has none
};

// Empty for a URL that cannot carry cookies (no scheme or no host).
std::optional<CookieUrl> ParseCookieUrl(const std::string& url);
// Whether a request to `url` would send `cookie` (an engine cookie:
// name, domain with a leading "." for domain cookies, path, secure).
bool DomainMatches(const Json& cookie, const CookieUrl& url);
bool CookieMatches(const Json& cookie, const CookieUrl& url);
// The engine's parameters that set `cookie` again as it is, the host's
// own cookies staying the host's own; `expires` overrides its expiry.
Json CookieParamOf(const Json& cookie, std::optional<double> expires = std::nullopt);

}  // namespace cef_runtime
