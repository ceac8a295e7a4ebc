/*
 * Splits a URL into the parts that matter to cookies, decides from them which cookies a request
 * carries, and rebuilds an engine cookie as the parameters that set it. The parser lowers the
 * host's case, and the domain check relies on that. The full match starts with the domain check
 * and adds the secure and path rules.
 */
#include "runtime/cookies/cookie_url.h"

#include <algorithm>
#include <cctype>

namespace cef_runtime {

namespace {

std::string Lower(std::string text) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::optional<CookieUrl> ParseCookieUrl(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos || scheme == 0) return std::nullopt;
  const size_t hostStart = scheme + 3;
  const size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  const size_t colon = authority.rfind(':');
  const size_t bracket = authority.rfind(']');
  // A colon inside brackets belongs to an IPv6 address: "[::1]" stays whole, while "[::1]:80"
  // loses its port.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) authority.erase(colon);
  if (authority.empty()) return std::nullopt;
  std::string path = "/";
  if (hostEnd != std::string::npos && url[hostEnd] == '/') {
    const size_t pathEnd = url.find_first_of("?#", hostEnd);
    path = url.substr(hostEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - hostEnd);
  }
  return CookieUrl{Lower(url.substr(0, scheme)), Lower(authority), path};
}

bool DomainMatches(const Json& cookie, const CookieUrl& url) {
  const std::string domain = Lower(cookie.value("domain", std::string()));
  if (domain.empty()) return false;
  if (domain[0] != '.') return url.host == domain;
  // The suffix is compared with its dot: ".site.test" takes "site.test" and "a.site.test", but not
  // "mysite.test".
  return url.host == domain.substr(1) || url.host.ends_with(domain);
}

bool CookieMatches(const Json& cookie, const CookieUrl& url) {
  if (!DomainMatches(cookie, url)) return false;
  if (cookie.value("secure", false) && url.scheme != "https" && url.scheme != "wss") return false;
  const std::string path = cookie.value("path", std::string("/"));
  if (url.path == path) return true;
  // The prefix has to end at a slash: path "/foo" covers "/foo/bar" but not "/foobar".
  return url.path.compare(0, path.size(), path) == 0 &&
         (path.ends_with("/") || (url.path.size() > path.size() && url.path[path.size()] == '/'));
}

Json CookieParamOf(const Json& cookie, std::optional<double> expires) {
  const std::string domain = cookie.value("domain", std::string());
  const bool secure = cookie.value("secure", false);
  const std::string path = cookie.value("path", std::string("/"));
  Json param = {{"name", cookie.value("name", std::string())},
                {"value", cookie.value("value", std::string())},
                {"path", path},
                {"secure", secure},
                {"httpOnly", cookie.value("httpOnly", false)}};
  if (!domain.empty() && domain[0] == '.') {
    param["domain"] = domain;
  } else {
    // Without a "domain" parameter the engine takes the host from the URL, which keeps the cookie
    // off subdomains. A secure cookie needs the https form to be accepted.
    param["url"] = (secure ? "https://" : "http://") + domain + path;
  }
  if (cookie.contains("sameSite")) param["sameSite"] = cookie["sameSite"];
  // A given expiry wins even for a session cookie. Otherwise a session cookie gets none, which is
  // what keeps it one.
  if (expires) {
    param["expires"] = *expires;
  } else if (!cookie.value("session", true)) {
    param["expires"] = cookie.value("expires", 0.0);
  }
  return param;
}

}  // namespace cef_runtime
