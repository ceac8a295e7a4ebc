#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cookies/cookie_journal.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/threads/worker_thread.h"

namespace cef_runtime {

// The application's one account of cookies over every engine of the
// process. Each engine keeps a store of its own (and the protocol tells no
// change of it), so the account makes them one on a thread of its own,
// the cookie thread: at every call of the cookie manager, and every few
// seconds, it reads every engine's store and puts what changed in one
// (a page's script or a response set or deleted a cookie) into the
// others; what the application sets or deletes goes into every engine.
// Calls run in the order made, so that a set is seen by the next visit.
// Until the first engine has joined, calls wait.
//
// It keeps the cookies as the engines last had them, session cookies and
// all, so that an engine that ended unasked, or one started later, gets
// them when it joins; and it writes the journal.
class CookieAccount {
 public:
  explicit CookieAccount(bool keepSessionCookies);
  // Ends the cookie thread; what waits is dropped.
  ~CookieAccount();

  // On an engine's starting thread, before its browsers get pages; returns
  // once done. The engine's store becomes the account's (at the first
  // engine: the journal's of `journalDir`, when there is one), and shares
  // its changes from now on.
  void Join(DevToolsConnection& engine, const std::wstring& journalDir);
  // Any thread: the engine has ended; its store is not asked any more.
  void Leave(DevToolsConnection& engine);

  // Any thread. `work` runs on TID_IO with every cookie of the account;
  // not at all when no engine answers.
  void WithCookies(std::function<void(Json cookies)> work);
  // Any thread: `cookies` (Storage.setCookies parameters) are set in every
  // engine; `done` (may be empty) runs on TID_IO, true when every engine
  // took them.
  void Set(Json cookies, std::function<void(bool ok)> done);
  // Any thread; `done` runs on TID_IO once the journal is on disk. When no
  // engine answers in a few seconds (counted from this call, also while
  // no engine has joined), or the file cannot be written, `done` is
  // dropped without running.
  void Flush(std::function<void()> done);
  // Any thread: `done` runs on TID_IO once an engine has joined.
  void WhenReady(std::function<void()> done);
  // On TID_UI at shutdown: the journal is written now.
  void WriteNow();

 private:
  struct Member {
    DevToolsConnection* engine;
    Json seen;  // its store as the account last read or made it
  };

  // Any thread: `op` runs on the cookie thread once an engine has joined.
  void Post(std::function<void()> op);
  // Any thread: `op` on the cookie thread now, waited for at most
  // `timeoutMs`.
  void RunAndWait(std::function<void()> op, DWORD timeoutMs);
  // Any thread (the constructor starts it): Gather on the cookie thread
  // every `intervalMs`.
  void GatherEvery(int64_t intervalMs);
  // The cookie thread, from here on.
  void Gather();
  void SetEverywhere(const Json& cookies, bool* ok);
  // Reads every store again after the account set `set` in them.
  void Refresh(const Json& set);
  std::optional<Json> Read(DevToolsConnection& engine);
  void Replace(DevToolsConnection& engine, const Json& cookies);

  CookieJournal journal_;
  // The cookie thread's; what follows is its own.
  std::vector<Member> members_;
  Json cookies_;  // the account as last gathered: null until an engine joined
  bool journalOpened_ = false;
  std::deque<std::function<void()>> waiting_;  // calls made before any engine joined
  WorkerThread thread_;
};

}  // namespace cef_runtime
