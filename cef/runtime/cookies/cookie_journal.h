#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/context/engine_gate.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

// The durable copy of the cookie store. The engine writes its own store
// only now and then and never keeps session cookies across a start, so
// FlushStore writes every cookie (session cookies only with
// persist_session_cookies) to a file in the profile folder, protected with
// DPAPI for the current user, and the next start puts exactly those back.
// Without a profile folder of the application's (a temporary profile)
// nothing is written.
//
// It also keeps the cookies as the engine last had them (read every few
// seconds, and after every change the application makes), so that the
// store of an engine that ended unasked, session cookies and all, can be
// put back into the next one. It looks only while `gate` is open: a new
// engine's store is not taken for the old one's before PutBack.
class CookieJournal {
 public:
  CookieJournal(DevToolsConnection& engine, EngineGate& gate, bool keepSessionCookies);

  // Once, when the first engine is set up, before the gate opens: the
  // journal of `profileDir` (none when empty) is read into the engine and
  // kept there from now on; then the cookies are looked at every few
  // seconds.
  void Restore(const std::wstring& profileDir);
  // Any thread; `done` runs on TID_IO once the file is on disk. When the
  // engine does not answer in a few seconds (counted from this call, also
  // while the gate is shut), or the file cannot be written, `done` is
  // dropped without running.
  void Flush(std::function<void()> done);
  // On TID_UI at shutdown, synchronously.
  void WriteNow();
  // Any thread: the engine's cookies are looked at now.
  void Remember();
  // When a new engine has replaced one that ended, before the gate opens:
  // its store becomes what the old one last held.
  void PutBack();

 private:
  // The cookies last seen, shared with replies that may come late.
  struct LastSeen {
    Mutex lock;
    Json cookies;  // null until seen
  };

  // A flush's `done`, for the first of the engine's answer and the
  // deadline.
  class PendingFlush {
   public:
    explicit PendingFlush(std::function<void()> done);
    std::function<void()> Take();

   private:
    Mutex lock_;
    std::function<void()> done_;
  };

  // True when the file is on disk (or none is kept).
  bool Write(const Json& cookies);
  void Replace(const Json& cookies);
  void RememberEvery(int64_t intervalMs);

  DevToolsConnection& engine_;
  EngineGate& gate_;
  // Set by Restore, then only read (by work that passed the gate).
  std::wstring path_;
  const bool keepSessionCookies_;
  const std::shared_ptr<LastSeen> lastSeen_ = std::make_shared<LastSeen>();
};

}  // namespace cef_runtime
