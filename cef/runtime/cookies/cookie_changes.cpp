#include "runtime/cookies/cookie_changes.h"

#include <map>

#include "runtime/cookies/cookie_url.h"

namespace cef_runtime {

namespace {

std::string KeyOf(const Json& cookie) {
  return cookie.value("name", std::string()) + '\n' + cookie.value("domain", std::string()) + '\n' +
         cookie.value("path", std::string());
}

std::map<std::string, Json> ByKey(const Json& cookies) {
  std::map<std::string, Json> keyed;
  if (!cookies.is_array()) return keyed;
  for (const auto& cookie : cookies) keyed[KeyOf(cookie)] = cookie;
  return keyed;
}

}  // namespace

std::vector<CookieChange> CookieChangesBetween(const Json& before, const Json& after) {
  std::map<std::string, Json> old = ByKey(before);
  std::vector<CookieChange> changes;
  if (after.is_array()) {
    for (const auto& cookie : after) {
      const std::string key = KeyOf(cookie);
      auto it = old.find(key);
      if (it == old.end() || CookieParamOf(it->second) != CookieParamOf(cookie)) changes.push_back({key, cookie, false});
      if (it != old.end()) old.erase(it);
    }
  }
  for (auto& [key, cookie] : old) changes.push_back({key, cookie, true});
  return changes;
}

Json CookieParamOfChange(const CookieChange& change) {
  // An expiry in 1970 removes a cookie.
  return change.removed ? CookieParamOf(change.cookie, 1.0) : CookieParamOf(change.cookie);
}

}  // namespace cef_runtime
