#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_app.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/engine/engine_starter.h"
#include "runtime/engine/event_router.h"
#include "runtime/engine/target_watcher.h"

namespace cef_runtime {

class PlacedBrowser;
class RuntimeContext;

// One engine process and its connection, from its first start to its
// end: starts it off TID_UI (its browsers wait for their pages until it is
// set up and has joined the cookie account), replaces it when it ends
// unasked (only its own browsers lose their pages and get new ones), and
// gives it up when it cannot be started or keeps ending right after its
// start: its browsers then go to another engine of the context, and when
// none runs, the process ends with kEngineLostExitCode. Made, started and
// ended on TID_UI; the parts say which threads use them.
class EngineSupervisor {
 public:
  // `number` counts the context's engines from 1: the first runs on the
  // application's profile folder.
  EngineSupervisor(RuntimeContext& context, int number, CefRefPtr<CefCommandLine> switches);
  ~EngineSupervisor();
  EngineSupervisor(const EngineSupervisor&) = delete;
  EngineSupervisor& operator=(const EngineSupervisor&) = delete;

  // TID_UI, before Start: the profile folder. False when it cannot be made.
  bool Prepare(const std::wstring& executable, const std::wstring& profileDir);
  // TID_UI: the engine starts off TID_UI; its browsers get their pages
  // once it is up.
  void Start();
  // TID_UI, at shutdown: a start still running ends, and no other
  // follows.
  void Stop();
  // TID_UI, at shutdown, after Stop and once its browsers are closed.
  void End();

  int Number() const { return number_; }
  // Any thread: the kind of engine this is (the headless shell has no
  // developer tools' front end).
  EngineKind Kind() const { return starter_.Kind(); }
  DevToolsConnection& Connection() { return connection_; }
  EventRouter& Router() { return router_; }
  TargetWatcher& Targets() { return targets_; }
  // TID_UI: not set up yet, or ended and not replaced yet: a browser
  // waits for its page.
  bool Restarting() const { return restarting_ || (lost_ && !shuttingDown_); }
  // TID_UI: given up for good.
  bool GivenUp() const { return givenUp_; }
  // TID_UI: the browsers that have their pages in this engine (or wait for
  // one of it).
  std::vector<CefRefPtr<PlacedBrowser>> Browsers();

 private:
  void StartOffUi();
  // On `restarter_`: the engine just connected answers and is set up.
  bool Configure();
  // Reader thread.
  void OnEnded(bool expected);
  // TID_UI.
  void Restart();
  void OnStarted(bool started);
  void GiveUp(const char* why);
  // Reader thread: events of the engine without a session of a browser.
  void OnEvent(const std::string& method, Json& params);
  void OnPopupAttached(const std::string& openerId, const std::string& targetId, const std::string& sessionId);
  void OnDetached(const std::string& sessionId);

  RuntimeContext& context_;
  const int number_;
  EventRouter router_;
  TargetWatcher targets_;
  DevToolsConnection connection_;
  EngineStarter starter_;

  // Set up (its end is a loss), lost, the context ending: any thread.
  std::atomic<bool> up_{false};
  std::atomic<bool> lost_{false};
  std::atomic<bool> shuttingDown_{false};
  // TID_UI: being started on `restarter_`; given up.
  bool restarting_ = false;
  bool givenUp_ = false;
  std::thread restarter_;
  // TID_UI: when it was started, when it last came up (0: never), when it
  // was last lost, and how many in a row ended soon after their start.
  ULONGLONG startedAt_ = 0;
  ULONGLONG upAt_ = 0;
  ULONGLONG lostAt_ = 0;
  int earlyEnds_ = 0;
};

}  // namespace cef_runtime
