#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "include/cef_app.h"
#include "runtime/browser/browser_registry.h"
#include "runtime/context/engine_gate.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/engine/engine_starter.h"
#include "runtime/engine/event_router.h"
#include "runtime/engine/target_watcher.h"
#include "runtime/threads/ui_thread.h"
#include "runtime/threads/worker_thread.h"
#include "runtime/v8/render_side.h"

namespace cef_runtime {

class CookieJournal;

// Everything between CefInitialize and CefShutdown: the threads, the
// engine and its connection, the open browsers. Created and destroyed on
// TID_UI; the parts say which threads use them.
//
// The engine starts off TID_UI, after Start has returned, as a new engine
// does after a loss: until it is set up, browsers wait for their pages
// (EngineRestarting) and cookie work waits at the gate (WhenEngineUp),
// which opens once the cookie journal has been restored into the engine.
// An engine that cannot be started then ends the process with
// kEngineLostExitCode.
//
// An engine that ends unasked is replaced: the browsers lose their pages
// (OnRenderProcessTerminated), a new engine starts on the same profile
// off TID_UI, the cookies the layer last saw are put back, and every
// browser gets a new page at its URL. When no engine can be started, or
// the engines keep ending right after their start, the process ends with
// kEngineLostExitCode: an application without an engine can do nothing.
// The end of one page's renderer, while the engine lives on, is the
// browser's own (BrowserImpl::OnRendererEnded).
class RuntimeContext {
 public:
  // On the thread that becomes TID_UI. Null when no engine can be found or
  // the profile folder cannot be made; the engine itself starts later.
  static std::unique_ptr<RuntimeContext> Start(const CefSettings& settings, CefRefPtr<CefApp> app);
  // The running context, or null; any thread.
  static RuntimeContext* Get();
  // Closes the browsers and ends the engine.
  ~RuntimeContext();

  DevToolsConnection& Engine() { return connection_; }
  EventRouter& Router() { return router_; }
  TargetWatcher& Targets() { return targets_; }
  BrowserRegistry& Browsers() { return browsers_; }
  CookieJournal& Cookies() { return *cookies_; }
  RenderSide& Render() { return render_; }
  CefRefPtr<CefApp> App() const { return app_; }
  const CefSettings& Settings() const { return settings_; }
  // What every page is told: the user agent, its languages and locale.
  const std::string& UserAgent() const { return userAgent_; }
  const std::string& AcceptLanguage() const { return acceptLanguage_; }
  const std::string& Locale() const { return locale_; }
  // Any thread: the kind of engine that runs, and whether it has the
  // developer tools' front end (the full browser has, the headless shell
  // has not).
  EngineKind KindOfEngine() const { return starter_.Kind(); }
  bool EngineHasDevToolsFrontEnd() const { return HasDevToolsFrontEnd(starter_.Kind()); }
  // TID_UI: no engine is set up yet, or it has ended and a new one is not
  // set up yet.
  bool EngineRestarting() const { return restarting_ || (engineLost_ && !shuttingDown_); }
  // Any thread: `work` runs once an engine is set up and its cookies are
  // restored: at once when it is, else in the order asked.
  void WhenEngineUp(std::function<void()> work) { gate_.Run(std::move(work)); }

  static constexpr UINT kEngineLostExitCode = 3;

 private:
  RuntimeContext(const CefSettings& settings, CefRefPtr<CefApp> app);
  // TID_UI: an engine starts on `restarter_`, and its browsers get their
  // pages once it is up (OnEngineStarted).
  void StartEngineOffUi();
  // On `restarter_`.
  bool StartEngine();
  // The engine just connected answers and is set up.
  bool ConfigureEngine();
  // On `restarter_`, once the engine is up: the cookies of the journal (the
  // first engine) or of the engine that ended.
  void TakeCookies();
  void CloseBrowsers();
  void EndEngine();
  // Reader thread.
  void OnEngineEnded(bool expected);
  // TID_UI.
  void RestartEngine();
  void OnEngineStarted(bool started);
  [[noreturn]] void GiveUp(const char* why);
  void OnPopupAttached(const std::string& openerId, const std::string& targetId, const std::string& sessionId);
  void OnDetached(const std::string& sessionId);
  // Reader thread: the process that rendered a page has ended.
  void OnRendererEnded(const Json& params);

  // Set at start, then only read.
  const CefSettings settings_;
  const CefRefPtr<CefApp> app_;
  std::string userAgent_;
  std::string acceptLanguage_;
  std::string locale_;

  UiThread ui_;
  WorkerThread io_;
  WorkerThread renderer_;
  EventRouter router_;
  TargetWatcher targets_;
  BrowserRegistry browsers_;
  RenderSide render_;
  DevToolsConnection connection_;
  EngineStarter starter_;
  EngineGate gate_;
  std::unique_ptr<CookieJournal> cookies_;
  // On `restarter_`: the first engine has had the journal.
  bool journalRestored_ = false;

  // The engine's state: set up (its end is a loss), lost, being replaced
  // on `restarter_` (TID_UI only), the context ending.
  std::atomic<bool> engineUp_{false};
  std::atomic<bool> engineLost_{false};
  std::atomic<bool> shuttingDown_{false};
  bool restarting_ = false;
  std::thread restarter_;
  // TID_UI: when Start ran, when the engine last came up (0: none yet),
  // and how many in a row ended soon after.
  ULONGLONG startedAt_ = 0;
  ULONGLONG engineUpAt_ = 0;
  ULONGLONG lostAt_ = 0;
  int earlyEnds_ = 0;
};

}  // namespace cef_runtime
