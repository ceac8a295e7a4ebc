#include "runtime/browser/browser_factory.h"

#include <functional>

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/devtools/devtools_relay.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr DWORD kCreateTimeoutMs = 10000;

}  // namespace

std::optional<EnginePage> CreatePage(EngineSupervisor& engine) {
  CEF_REQUIRE_UI_THREAD();
  const DevToolsReply created =
      engine.Connection().Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}}, {}, kCreateTimeoutMs);
  if (!created.ok) {
    CEF_LOG(kError) << "the engine made no page (" << created.error << ")";
    return std::nullopt;
  }
  const std::string targetId = created.result.value("targetId", std::string());
  const auto sessionId = engine.Targets().ClaimSession(targetId, kCreateTimeoutMs);
  if (!sessionId) {
    engine.Connection().Send("Target.closeTarget", {{"targetId", targetId}});
    return std::nullopt;
  }
  return EnginePage{targetId, *sessionId};
}

namespace {

// Makes the browser on `given`, or else on a new page of `engine` (null:
// of the one the context places it in); `prepare` readies it before it
// gets its page.
CefRefPtr<BrowserImpl> Make(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings, bool isPopup,
                            const std::function<void(BrowserImpl&)>& prepare, EngineSupervisor* engine,
                            const EnginePage* given = nullptr) {
  RuntimeContext* context = RuntimeContext::Get();
  if (!context || !client) return nullptr;
  const bool windowless = windowInfo.windowless_rendering_enabled != 0;
  if (windowless && !context->Settings().windowless_rendering_enabled) {
    CEF_LOG(kError) << "a windowless browser needs CefSettings.windowless_rendering_enabled";
    return nullptr;
  }
  // A popup of a page whose engine was given up goes where the others went.
  if (!engine || engine->GivenUp()) engine = context->EngineFor(url.ToString());
  if (!engine) return nullptr;
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(client, windowInfo, settings, isPopup, *engine, url.ToString());
  if (!windowless && !browser->CreateWindows()) {
    CEF_LOG(kError) << "the browser's window could not be made (error " << GetLastError() << ")";
    return nullptr;
  }
  if (prepare) prepare(*browser);
  bool waiting = engine->Restarting();
  std::optional<EnginePage> page;
  if (given && !waiting) {
    page = *given;
  } else if (!waiting) {
    page = CreatePage(*engine);
    // An engine that ended as the page was asked for (its end is known
    // before the call fails) is being replaced: the browser gets its page
    // from the new one, as if it had been asked for a moment later.
    waiting = !page && engine->Restarting();
  }
  if (page) {
    browser->Bind(page->targetId, page->sessionId);
    context->Browsers().Add(browser);
    browser->Start(given ? CefString() : url);
  } else if (waiting) {
    // The browser gets its page with the engine's other browsers, once it
    // is up.
    browser->WaitForEngine(url);
    context->Browsers().Add(browser);
  } else {
    return nullptr;
  }
  if (auto lifeSpan = client->GetLifeSpanHandler()) lifeSpan->OnAfterCreated(browser.get());
  if (CefRefPtr<CefApp> app = context->App()) {
    if (CefRefPtr<CefRenderProcessHandler> render = app->GetRenderProcessHandler()) {
      PostToThread(TID_RENDERER, [render, browser] { render->OnBrowserCreated(browser.get()); });
    }
  }
  return browser;
}

}  // namespace

CefRefPtr<CefBrowser> CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                    const CefBrowserSettings& settings, bool isPopup, EngineSupervisor* engine) {
  CEF_REQUIRE_UI_THREAD();
  return Make(windowInfo, client, url, settings, isPopup, {}, engine).get();
}

CefRefPtr<BrowserImpl> AdoptPopup(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                  const CefBrowserSettings& settings, const EnginePage& page,
                                  EngineSupervisor& engine) {
  CEF_REQUIRE_UI_THREAD();
  // A page of an engine that has ended is no page to take.
  if (!RuntimeContext::Get() || engine.Restarting()) return nullptr;
  return Make(windowInfo, client, CefString(), settings, true, {}, &engine, &page);
}

CefRefPtr<BrowserImpl> CreateDevToolsBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                             const CefBrowserSettings& settings, CefRefPtr<BrowserImpl> inspected,
                                             const CefPoint& inspectAt) {
  CEF_REQUIRE_UI_THREAD();
  return Make(
      windowInfo, client, DevToolsRelay::kFrontEndUrl, settings, false,
      [&](BrowserImpl& frontEnd) {
        frontEnd.SetDevToolsRelay(std::make_unique<DevToolsRelay>(&frontEnd, inspected, inspectAt), inspected);
      },
      &inspected->Engine());
}

}  // namespace cef_runtime
