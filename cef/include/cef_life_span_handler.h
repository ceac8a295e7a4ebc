#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/internal/cef_win.h"

// The default implementations name their parameters for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class CefClient;

// Creation and end of browsers.
class CefLifeSpanHandler : public virtual CefBase {
 public:
  typedef cef_window_open_disposition_t WindowOpenDisposition;

  // On TID_IO, before a page opens a new window (window.open, a link with
  // a target). True cancels it: the new window never loads or runs script.
  // `windowInfo`, `client` and `settings` may be changed for the new browser.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                             const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                             bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                             CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                             bool* no_javascript_access) {
    return false;
  }
  // On TID_UI, once the browser exists.
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) {}
  // On TID_UI, when the browser is asked to close. True: the application
  // closes it itself later; false: it closes now.
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) { return false; }
  // On TID_UI; the last call for this browser.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) {}
};

#pragma GCC diagnostic pop
