#pragma once

#include <string>

#include "bridge/js_call_handler.h"
#include "include/cef_app.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_render_process_handler.h"

// The host's CefApp: the browser-process and render-process handler of the
// process. One instance exists, created before the entry point runs. Its
// render side gives every script context the bridge (MallClient and
// external.fnEnterGame) and takes the parent's answers to the page.
class CBrowserApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
 public:
  CBrowserApp();

  // Main thread, before CefInitialize: the kind of engine BrowserHost.ini
  // asks for ("headless-shell", "browser"); empty: the engine layer's
  // default.
  void SetEngineKind(const std::wstring& kind) { engineKind = kind; }

  // CefApp methods:
  void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  // CefRenderProcessHandler methods:
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

 private:
  // Behind every bridge function of every context; made by the
  // constructor, released by the destructor.
  CefRefPtr<CJSCallHandler> jsHandler;
  // Set before CefInitialize, read while it runs (main thread).
  std::wstring engineKind;

  IMPLEMENT_REFCOUNTING(CBrowserApp);
};

// The process's one application object.
CefRefPtr<CBrowserApp> BrowserApp();
