#pragma once

#include <memory>
#include <string>

#include "include/cef_app.h"
#include "runtime/browser/browser_registry.h"
#include "runtime/context/profile_dir.h"
#include "runtime/engine/devtools_connection.h"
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
class RuntimeContext {
 public:
  // On the thread that becomes TID_UI. Null when the engine cannot start.
  static std::unique_ptr<RuntimeContext> Start(const CefSettings& settings, CefRefPtr<CefApp> app);
  // The running context, or null; any thread.
  static RuntimeContext* Get();
  // Closes the browsers and ends the engine.
  ~RuntimeContext();

  DevToolsConnection& Engine() { return *connection_; }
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

 private:
  RuntimeContext(const CefSettings& settings, CefRefPtr<CefApp> app);
  bool StartEngine();
  bool ConfigureEngine();
  void CloseBrowsers();
  void EndEngine();
  bool OnPopupAttached(const std::string& openerId, const std::string& targetId);
  void OnDetached(const std::string& sessionId);

  // Set at start, then only read.
  const CefSettings settings_;
  const CefRefPtr<CefApp> app_;
  std::string userAgent_;
  std::string acceptLanguage_;
  std::string locale_;
  ProfileDir profile_;

  UiThread ui_;
  WorkerThread io_;
  WorkerThread renderer_;
  EventRouter router_;
  TargetWatcher targets_;
  BrowserRegistry browsers_;
  RenderSide render_;
  std::unique_ptr<DevToolsConnection> connection_;
  std::unique_ptr<CookieJournal> cookies_;
};

}  // namespace cef_runtime
