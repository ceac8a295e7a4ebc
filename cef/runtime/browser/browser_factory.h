#pragma once

#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace cef_runtime {

// On TID_UI: a new page of the engine as a windowless browser, set up and
// told to the application (OnAfterCreated) before this returns. Null when
// it cannot be made.
CefRefPtr<CefBrowser> CreateWindowlessBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                              const CefString& url, const CefBrowserSettings& settings,
                                              bool isPopup);

}  // namespace cef_runtime
