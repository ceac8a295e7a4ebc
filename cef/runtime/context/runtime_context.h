#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "runtime/context/browser_registry.h"
#include "runtime/context/engine_placement.h"
#include "runtime/context/engine_supervisor.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/ui_thread.h"
#include "runtime/threads/worker_thread.h"
#include "runtime/v8/render_side.h"

namespace cef_runtime {

class CookieAccount;

// Everything between CefInitialize and CefShutdown: the threads, the open
// browsers, the cookie account and the engines that show the browsers'
// pages. Created and destroyed on TID_UI; the parts say which threads use
// them.
//
// The first engine starts off TID_UI, after Start has returned, on the
// application's profile folder. A browser goes to an engine by
// PlaceBrowser: further engines, each on a profile folder of its own
// inside the first one's, start when the browsers need them. Until its
// engine is set up, a browser waits for its page, and cookie work waits
// for the first engine (CookieAccount). A popup, and the developer tools
// of a page, stay in their page's engine.
//
// Each engine is supervised on its own (EngineSupervisor): one that ends
// unasked is replaced for its own browsers, the others run on. One that
// cannot be kept running is given up and its browsers go to another
// engine; when no engine is left, the process ends with
// kEngineLostExitCode: an application without an engine can do nothing.
class RuntimeContext {
 public:
  // On the thread that becomes TID_UI. Null when no engine can be found or
  // the profile folder cannot be made; the engine itself starts later.
  static std::unique_ptr<RuntimeContext> Start(const CefSettings& settings, CefRefPtr<CefApp> app);
  // The running context, or null; any thread.
  static RuntimeContext* Get();
  // Closes the browsers and ends the engines.
  ~RuntimeContext();

  BrowserRegistry& Browsers() { return browsers_; }
  CookieAccount& Cookies() { return *cookies_; }
  RenderSide& Render() { return render_; }
  CefRefPtr<CefApp> App() const { return app_; }
  const CefSettings& Settings() const { return settings_; }
  // What every page is told: the user agent, its languages and locale.
  const std::string& UserAgent() const { return userAgent_; }
  const std::string& AcceptLanguage() const { return acceptLanguage_; }
  const std::string& Locale() const { return locale_; }

  // TID_UI: the engine a new browser's page goes to, started when a
  // further one is needed; null when none can run. `url` is what it will
  // load first.
  EngineSupervisor* EngineFor(const std::string& url);
  // Any thread: the engines, in the order started; they live as long as
  // the context.
  std::vector<EngineSupervisor*> Engines();

  // On an engine's starting thread: the user agent it reports.
  void OnEngineUserAgent(const std::string& engineAgent);
  // TID_UI: `engine` is given up (`why`); its browsers go to another
  // engine, or the process ends when none is left.
  void OnEngineGivenUp(EngineSupervisor& engine, const char* why);
  // Any thread: the kind of engine that runs (every engine of the context
  // runs the one executable found at the start).
  EngineKind KindOfEngine();

  static constexpr UINT kEngineLostExitCode = 3;

 private:
  RuntimeContext(const CefSettings& settings, CefRefPtr<CefApp> app);
  // TID_UI: a further engine, started; null when its profile cannot be
  // made.
  EngineSupervisor* AddEngine();
  std::wstring ProfileDirOf(int number) const;
  void CloseBrowsers();
  [[noreturn]] void GiveUp(const char* why);

  // Set at start, then only read.
  const CefSettings settings_;
  const CefRefPtr<CefApp> app_;
  std::string acceptLanguage_;
  std::string locale_;
  CefRefPtr<CefCommandLine> switches_;
  std::wstring executable_;
  // TID_UI: lowered to the engines there are when a further one cannot be
  // made.
  EngineBounds bounds_;
  // Set once, by the first engine to answer, before any page is made.
  std::string userAgent_;
  std::once_flag userAgentSet_;

  UiThread ui_;
  WorkerThread io_;
  WorkerThread renderer_;
  BrowserRegistry browsers_;
  RenderSide render_;
  std::unique_ptr<CookieAccount> cookies_;
  // Added on TID_UI, never removed before the end; guarded by enginesLock_.
  Mutex enginesLock_;
  std::vector<std::unique_ptr<EngineSupervisor>> engines_;
};

}  // namespace cef_runtime
