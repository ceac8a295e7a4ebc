#pragma once

#include "include/cef_browser.h"
#include "include/cef_client.h"

#include <optional>
#include <string>

namespace cef_runtime {

class RuntimeContext;

// A new page of the engine, attached and waiting to run.
struct EnginePage {
  std::string targetId;
  std::string sessionId;
};

// On TID_UI. Nothing when the engine makes none in time.
std::optional<EnginePage> CreatePage(RuntimeContext& context);

// On TID_UI: a new page of the engine as a windowless browser, set up and
// told to the application (OnAfterCreated) before this returns. Null when
// it cannot be made. While a new engine is being started, the browser
// waits for its page.
CefRefPtr<CefBrowser> CreateWindowlessBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                              const CefString& url, const CefBrowserSettings& settings,
                                              bool isPopup);

}  // namespace cef_runtime
