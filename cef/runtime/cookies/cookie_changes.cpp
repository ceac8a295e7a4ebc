/*
 * Compares two readings of a store's cookies and turns the differences into parameters that repeat
 * them elsewhere. A key built from each cookie pairs the two readings. Nothing is remembered
 * between calls: the caller passes in what was last seen.
 */
#include "runtime/cookies/cookie_changes.h"

#include <map>

#include "runtime/cookies/cookie_url.h"

namespace cef_runtime {

namespace {

// The line breaks keep the parts apart. Without them, name "ab" with domain "c" would give the
// same key as "a" with "bc".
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
      // A matched cookie leaves `old`, so what remains after the loop is what `after` lacks.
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

std::set<std::string> CookieNamesOf(const Json& params) {
  std::set<std::string> names;
  for (const auto& param : params) names.insert(param.value("name", std::string()));
  return names;
}

// Goes by name alone, whatever the domain or path. With a=1, b=1 seen, a=2, b=2 now and only a
// touched, the result is a=2, b=1. A touched cookie that is missing from `now` drops out.
Json SeenAfterOwnChange(const Json& seen, const Json& now, const std::set<std::string>& touched) {
  const auto isTouched = [&](const Json& cookie) { return touched.count(cookie.value("name", std::string())) > 0; };
  Json result = Json::array();
  if (now.is_array()) {
    for (const auto& cookie : now) {
      if (isTouched(cookie)) result.push_back(cookie);
    }
  }
  if (seen.is_array()) {
    for (const auto& cookie : seen) {
      if (!isTouched(cookie)) result.push_back(cookie);
    }
  }
  return result;
}

}  // namespace cef_runtime
