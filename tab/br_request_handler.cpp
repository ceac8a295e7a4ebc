/*
 * Matches a link by its leading characters against one fixed scheme, and passes a renderer's end
 * on to the recovery object.
 */
#include "tab/br_request_handler.h"

#include <cwchar>

#include "include/wrapper/cef_helpers.h"

namespace {

constexpr wchar_t kGameScheme[] = L"razodud://";
// Less the terminating null, 11 - 1 = 10: comparing the null as well would match only the bare
// scheme.
constexpr size_t kGameSchemeLength = sizeof(kGameScheme) / sizeof(kGameScheme[0]) - 1;

}  // namespace

// The page stays where it is: the link opens outside the browser.
void CBrRequestHandler::OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url,
                                            bool& allow_os_execution) {
  CEF_REQUIRE_UI_THREAD();
  if (wcsncmp(url.c_str(), kGameScheme, kGameSchemeLength) != 0) return;
  allow_os_execution = true;
  browser->StopLoad();
}

void CBrRequestHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) {
  CEF_REQUIRE_UI_THREAD();
  recovery.OnRenderProcessTerminated(browser, status);
}
