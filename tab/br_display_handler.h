#pragma once

#include <vector>

#include "include/cef_display_handler.h"
#include "tab/handler_base.h"

// Passes the page's title and its first icon URL to the parent, both
// through TitleChangedSignal. Used on CEF's UI thread.
class CBrDisplayHandler : public CefDisplayHandler, public CHandlerBase {
 public:
  CBrDisplayHandler() = default;

  // CefDisplayHandler methods:
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnFaviconURLChange(CefRefPtr<CefBrowser> browser, const std::vector<CefString>& icon_urls) override;

 private:
  IMPLEMENT_REFCOUNTING(CBrDisplayHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrDisplayHandler);
};
