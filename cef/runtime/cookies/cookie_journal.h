#pragma once

#include <functional>
#include <string>

#include "runtime/engine/devtools_connection.h"

namespace cef_runtime {

// The durable copy of the cookie store. The engine writes its own store
// only now and then and never keeps session cookies across a start, so
// FlushStore writes every cookie (session cookies only with
// persist_session_cookies) to a file in the profile folder, protected with
// DPAPI for the current user, and the next start puts exactly those back.
// Without a profile folder of the application's (a temporary profile)
// nothing is written.
class CookieJournal {
 public:
  CookieJournal(DevToolsConnection& engine, const std::wstring& profileDir, bool keepSessionCookies);

  // On TID_UI at start, before any page exists.
  void Restore();
  // Any thread; `done` runs on TID_IO once the file is on disk.
  void Flush(std::function<void()> done);
  // On TID_UI at shutdown, synchronously.
  void WriteNow();

 private:
  void Write(const Json& cookies);

  DevToolsConnection& engine_;
  const std::wstring path_;
  const bool keepSessionCookies_;
};

}  // namespace cef_runtime
