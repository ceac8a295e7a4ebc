#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_dom.h"
#include "include/cef_frame.h"
#include "include/cef_load_handler.h"
#include "include/cef_process_message.h"
#include "include/cef_request.h"
#include "include/cef_v8.h"
#include "include/cef_values.h"

// The default implementations name their parameters for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Render-side events of the application. Every method runs on
// TID_RENDERER.
class CefRenderProcessHandler : public virtual CefBase {
 public:
  virtual void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) {}
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) {}
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {}
  // The render side's own load handler: its methods run on TID_RENDERER,
  // after the client's on TID_UI.
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  // A navigation that the page itself starts (a link, a form, script, a
  // frame's first document), before its request is made. True cancels
  // it. Navigations the application asks for (LoadURL, Reload, history)
  // do not come here. The layer watches navigations only when the
  // application's handler overrides this method.
  virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, cef_navigation_type_t navigation_type,
                                  bool is_redirect) {
    return false;
  }
  // A frame's new script context, entered for the call. What is set on
  // its global here is there when the frame's own script starts.
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) {}
  // The context goes (navigation, frame removed, browser closed); it turns
  // invalid after the call.
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) {}
  // Script threw an exception that nothing caught. Called only when
  // CefSettings.uncaught_exception_stack_size is above 0.
  virtual void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                                   CefRefPtr<CefV8StackTrace> stackTrace) {}
  // Focus moved to `node` of `frame` (a snapshot, good during the call),
  // or to no node in particular (null).
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefDOMNode> node) {}
  // A message sent with SendProcessMessage(PID_RENDERER). True when handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) {
    return false;
  }
};

#pragma GCC diagnostic pop
