#pragma once

#include <string>

#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// The durable copy of the account's cookies: a file in the first engine's
// profile folder, protected with DPAPI for the current user. The engines
// write their own stores only now and then and never keep session
// cookies across a start, so FlushStore writes every cookie (session
// cookies only with persist_session_cookies) here, and the next start
// puts exactly those back. Without a profile folder of the application's
// (a temporary profile) nothing is read or written. Used on the cookie
// thread only.
class CookieJournal {
 public:
  explicit CookieJournal(bool keepSessionCookies) : keepSessionCookies_(keepSessionCookies) {}

  // The journal of `profileDir` (none when empty) from now on; the
  // cookies it holds, or null when there is none.
  Json Open(const std::wstring& profileDir);
  // True when the file is on disk (or none is kept).
  bool Write(const Json& cookies);

 private:
  std::wstring path_;
  const bool keepSessionCookies_;
};

}  // namespace cef_runtime
