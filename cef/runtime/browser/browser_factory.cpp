#include "runtime/browser/browser_factory.h"

#include "runtime/browser/browser_impl.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr DWORD kCreateTimeoutMs = 10000;

}  // namespace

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
  const DevToolsReply created =
      context->Engine().Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}}, {}, kCreateTimeoutMs);
  if (!created.ok) {
    CEF_LOG(kError) << "the engine made no page (" << created.error << ")";
    return nullptr;
  }
  const std::string targetId = created.result.value("targetId", std::string());
  const auto sessionId = context->Targets().ClaimSession(targetId, kCreateTimeoutMs);
  if (!sessionId) {
    context->Engine().Send("Target.closeTarget", {{"targetId", targetId}});
    return nullptr;
  }
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(targetId, *sessionId, client, windowInfo, settings, isPopup);
  context->Browsers().Add(browser);
  context->Router().Add(*sessionId, [browser](const std::string& method, Json& params) {
    browser->OnEngineEvent(method, params);
  });
  browser->Start(url);
  if (auto lifeSpan = client->GetLifeSpanHandler()) lifeSpan->OnAfterCreated(browser.get());
  if (CefRefPtr<CefApp> app = context->App()) {
    if (CefRefPtr<CefRenderProcessHandler> render = app->GetRenderProcessHandler()) {
      PostToThread(TID_RENDERER, [render, browser] { render->OnBrowserCreated(browser.get()); });
    }
  }
  return browser.get();
}

}  // namespace cef_runtime
