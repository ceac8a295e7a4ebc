#include "runtime/browser/browser_factory.h"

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

CefRefPtr<CefBrowser> CreateWindowlessBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                              const CefString& url, const CefBrowserSettings& settings,
                                              bool isPopup) {
  RuntimeContext* context = RuntimeContext::Get();
  if (!context || !client) return nullptr;
  if (!windowInfo.windowless_rendering_enabled) {
    CEF_LOG(kWarning) << "windowed browsers are not in this layer yet; no browser was created";
    return nullptr;
  }
  if (!context->Settings().windowless_rendering_enabled) {
    CEF_LOG(kError) << "a windowless browser needs CefSettings.windowless_rendering_enabled";
    return nullptr;
  }
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(client, windowInfo, settings, isPopup);
  const auto page = context->EngineRestarting() ? std::nullopt : CreatePage(*context);
  if (page) {
    browser->Bind(page->targetId, page->sessionId);
    context->Browsers().Add(browser);
    browser->Start(url);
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
  return browser.get();
}

}  // namespace cef_runtime
