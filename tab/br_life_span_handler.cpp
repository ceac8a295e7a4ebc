#include "tab/br_life_span_handler.h"

#include "include/wrapper/cef_helpers.h"
#include "manager/signals.h"
#include "tab/host_window.h"
#include "utils/log.h"

namespace {

// The dispositions of a page asking for a tab or window of its own; the
// parent decides what to open, so these never become browsers here.
bool OpensNewWindow(cef_window_open_disposition_t disposition) {
  return disposition >= WOD_NEW_FOREGROUND_TAB && disposition <= WOD_NEW_WINDOW;
}

}  // namespace

// On CEF's IO thread: the signal is raised there, as the cookie text is.
bool CBrLifeSpanHandler::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                       const CefString&, WindowOpenDisposition target_disposition, bool,
                                       const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                       CefBrowserSettings&, bool*) {
  CEF_REQUIRE_IO_THREAD();
  if (!OpensNewWindow(target_disposition)) return false;
  PopupRequestedSignal()(browserId, target_url.c_str());
  return true;
}

// Later browsers of the same client (developer tools, a popup that was not
// cancelled) leave the tab's browser as it is.
void CBrLifeSpanHandler::OnAfterCreated(CefRefPtr<CefBrowser> newBrowser) {
  CEF_REQUIRE_UI_THREAD();
  if (browser) return;
  SetBrowser(newBrowser);
  const HWND window = HostWindowOf(newBrowser);
  WriteLog(L"CBrLifeSpanHandler::OnAfterCreated : 0x%x", HandleForLog(window));
  BrowserCreatedSignal()(browserId, window);
}
