#pragma once

#include "include/cef_request_handler.h"
#include "tab/handler_base.h"

// Hands the game's own "razodud://" links to the program registered for
// that scheme; every other request keeps CEF's defaults. Used on CEF's UI
// thread.
class CBrRequestHandler : public CefRequestHandler, public CHandlerBase {
 public:
  CBrRequestHandler() = default;

  // CefRequestHandler methods:
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allow_os_execution) override;

 private:
  IMPLEMENT_REFCOUNTING(CBrRequestHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrRequestHandler);
};
