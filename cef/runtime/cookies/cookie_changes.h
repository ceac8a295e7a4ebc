#pragma once

#include <set>
#include <string>
#include <vector>

#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// One cookie that an engine's store gained, changed or lost between two
// readings: the cookie as it is now, or as it was when it is gone.
struct CookieChange {
  std::string key;  // name, domain and path: what makes a cookie itself
  Json cookie;
  bool removed = false;
};

// What changed from `before` to `after` (two of one engine's
// Storage.getCookies lists), in the order of `after`, then the removals.
// What the engine reports beyond what setting the cookie again gives (its
// size, its source port) is not compared.
std::vector<CookieChange> CookieChangesBetween(const Json& before, const Json& after);
// The engine's parameters that make `change` in another store: the
// cookie set again, or expired at once.
Json CookieParamOfChange(const CookieChange& change);
// The names of the cookies that Storage.setCookies `params` set or
// delete.
std::set<std::string> CookieNamesOf(const Json& params);
// What the account has seen of a store (`seen`) once it has set the
// cookies named `touched` there and the store then reads `now`: those
// cookies as they are now, every other as it was seen before. A change
// that a page made to another cookie meanwhile is not taken as seen, so
// that the next reading finds it and shares it.
Json SeenAfterOwnChange(const Json& seen, const Json& now, const std::set<std::string>& touched);

}  // namespace cef_runtime
