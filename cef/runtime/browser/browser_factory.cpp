#include "runtime/browser/browser_factory.h"

#include <functional>

#include "runtime/browser/browser_impl.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr DWORD kCreateTimeoutMs = 10000;

}  // namespace

std::optional<EnginePage> CreatePage(RuntimeContext& context) {
  const DevToolsReply created =
      context.Engine().Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}}, {}, kCreateTimeoutMs);
  if (!created.ok) {
    CEF_LOG(kError) << "the engine made no page (" << created.error << ")";
    return std::nullopt;
  }
  const std::string targetId = created.result.value("targetId", std::string());
  const auto sessionId = context.Targets().ClaimSession(targetId, kCreateTimeoutMs);
  if (!sessionId) {
    context.Engine().Send("Target.closeTarget", {{"targetId", targetId}});
    return std::nullopt;
  }
  return EnginePage{targetId, *sessionId};
}

namespace {

// Makes the browser on `given`, or else on a new page; `prepare` readies
// it before it gets its page.
CefRefPtr<BrowserImpl> Make(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings, bool isPopup,
                            const std::function<void(BrowserImpl&)>& prepare,
                            const std::optional<EnginePage>& given = std::nullopt) {
  RuntimeContext* context = RuntimeContext::Get();
  if (!context || !client) return nullptr;
  const bool windowless = windowInfo.windowless_rendering_enabled != 0;
  if (windowless && !context->Settings().windowless_rendering_enabled) {
    CEF_LOG(kError) << "a windowless browser needs CefSettings.windowless_rendering_enabled";
    return nullptr;
  }
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(client, windowInfo, settings, isPopup);
  if (!windowless && !browser->CreateWindows()) {
    CEF_LOG(kError) << "the browser's window could not be made (error " << GetLastError() << ")";
    return nullptr;
  }
  if (prepare) prepare(*browser);
  const auto page = context->EngineRestarting() ? std::nullopt : given ? given : CreatePage(*context);
  if (page) {
    browser->Bind(page->targetId, page->sessionId);
    context->Browsers().Add(browser);
    browser->Start(given ? CefString() : url);
  } else if (context->EngineRestarting()) {
    // The browser gets its page with the other browsers, from the new
    // engine.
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
                                    const CefBrowserSettings& settings, bool isPopup) {
  return Make(windowInfo, client, url, settings, isPopup, {}).get();
}

CefRefPtr<BrowserImpl> AdoptPopup(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                  const CefBrowserSettings& settings, const EnginePage& page) {
  RuntimeContext* context = RuntimeContext::Get();
  // A page of an engine that has ended is no page to take.
  if (!context || context->EngineRestarting()) return nullptr;
  return Make(windowInfo, client, CefString(), settings, true, {}, page);
}

CefRefPtr<BrowserImpl> CreateDevToolsBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                             const CefBrowserSettings& settings, CefRefPtr<BrowserImpl> inspected,
                                             const CefPoint& inspectAt) {
  return Make(windowInfo, client, DevToolsRelay::kFrontEndUrl, settings, false, [&](BrowserImpl& frontEnd) {
    frontEnd.SetDevToolsRelay(std::make_unique<DevToolsRelay>(&frontEnd, inspected, inspectAt));
  });
}

}  // namespace cef_runtime
