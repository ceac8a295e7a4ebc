#pragma once

#include "include/cef_life_span_handler.h"
#include "tab/handler_base.h"

// Keeps the tab's browser (the first one created with the tab's client),
// the view rectangle that input translation takes its origin from, and
// turns requests for new windows into PopupRequestedSignal.
class CBrLifeSpanHandler : public CefLifeSpanHandler, public CHandlerBase {
 public:
  CBrLifeSpanHandler() = default;

  // CefLifeSpanHandler methods:
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings, bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;

 private:
  IMPLEMENT_REFCOUNTING(CBrLifeSpanHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrLifeSpanHandler);
};
