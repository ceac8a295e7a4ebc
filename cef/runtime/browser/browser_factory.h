#pragma once

#include "include/cef_browser.h"
#include "include/cef_client.h"

#include <optional>
#include <string>

namespace cef_runtime {

class BrowserImpl;
class EngineSupervisor;

// A new page of the engine, attached and waiting to run.
struct EnginePage {
  std::string targetId;
  std::string sessionId;
};

// On TID_UI. Nothing when the engine makes none in time.
std::optional<EnginePage> CreatePage(EngineSupervisor& engine);

// On TID_UI: a browser on a new page of `engine` (null: of the engine the
// context places it in), set up and told to the application
// (OnAfterCreated) before this returns: windowless when `windowInfo` asks
// for it, else in windows of its own. Null when it cannot be made. While
// its engine is being started, the browser waits for its page.
CefRefPtr<CefBrowser> CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                    const CefBrowserSettings& settings, bool isPopup,
                                    EngineSupervisor* engine = nullptr);
// On TID_UI: a popup browser on `page`, the waiting page the engine made
// for a page's new window, as CreateBrowser makes one (without loading a
// URL: the page goes on to the one its opener asked for). Null when it
// cannot be made; the page still waits then. `engine` holds the page.
CefRefPtr<BrowserImpl> AdoptPopup(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                  const CefBrowserSettings& settings, const EnginePage& page,
                                  EngineSupervisor& engine);
// On TID_UI: the browser of the developer tools of `inspected`, showing
// the engine's front end connected to it (DevToolsRelay), in the engine
// of `inspected`, so that the two are replaced together when it ends.
CefRefPtr<BrowserImpl> CreateDevToolsBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                             const CefBrowserSettings& settings, CefRefPtr<BrowserImpl> inspected,
                                             const CefPoint& inspectAt);

}  // namespace cef_runtime
