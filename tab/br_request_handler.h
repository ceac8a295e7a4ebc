#pragma once

#include "include/cef_request_handler.h"
#include "tab/handler_base.h"
#include "tab/renderer_recovery.h"

// Hands the game's own "razodud://" links to the program registered for
// that scheme, and has a page whose renderer ended loaded again
// (CRendererRecovery); every other request keeps CEF's defaults. Used on
// CEF's UI thread.
class CBrRequestHandler : public CefRequestHandler, public CHandlerBase {
 public:
  CBrRequestHandler() = default;

  // CefRequestHandler methods:
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allow_os_execution) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;

 private:
  CRendererRecovery recovery;

  IMPLEMENT_REFCOUNTING(CBrRequestHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrRequestHandler);
};
