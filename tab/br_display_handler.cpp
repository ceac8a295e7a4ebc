#include "tab/br_display_handler.h"

#include "include/wrapper/cef_helpers.h"
#include "manager/signals.h"

void CBrDisplayHandler::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  CEF_REQUIRE_UI_THREAD();
  TitleChangedSignal()(browserId, title.c_str());
}

// No icon, or an empty first URL, is reported as a null text.
void CBrDisplayHandler::OnFaviconURLChange(CefRefPtr<CefBrowser>, const std::vector<CefString>& icon_urls) {
  CEF_REQUIRE_UI_THREAD();
  const bool hasIcon = !icon_urls.empty() && !icon_urls.front().empty();
  TitleChangedSignal()(browserId, hasIcon ? icon_urls.front().c_str() : nullptr);
}
