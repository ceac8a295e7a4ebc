/*
 * Checks the application's requests for a browser and passes them on to the runtime's factory.
 * CreateBrowser takes a request on the caller's thread and posts the work to TID_UI, while
 * CreateBrowserSync does it in place and returns the browser. Both accept a null request context
 * or the global one and refuse another.
 */
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_request_context.h"
#include "runtime/browser/browser_factory.h"
#include "runtime/common/log.h"
#include "runtime/threads/thread_registry.h"

namespace {

// The one request context there is.
class GlobalRequestContext : public CefRequestContext {
 public:
  bool IsSame(CefRefPtr<CefRequestContext> other) override { return other && other->IsGlobal(); }
  bool IsGlobal() override { return true; }

 private:
  IMPLEMENT_REFCOUNTING(GlobalRequestContext);
};

// A null context stands for the global one, so it passes without a log line.
bool UsableContext(CefRefPtr<CefRequestContext> context) {
  if (!context || context->IsGlobal()) return true;
  CEF_LOG(kError) << "only the global request context exists; no browser was created";
  return false;
}

}  // namespace

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
  static CefRefPtr<CefRequestContext> global = new GlobalRequestContext();
  return global;
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> request_context) {
  if (!client || !UsableContext(request_context)) return false;
  // The task may run after this call has returned, when the caller's references may be gone, so it
  // captures copies.
  const CefWindowInfo info = windowInfo;
  const CefBrowserSettings copy = settings;
  const CefString address = url;
  // True means the task was posted; a browser that then cannot be made is not reported here.
  return cef_runtime::PostToThread(TID_UI, [info, client, address, copy] {
    cef_runtime::CreateBrowser(info, client, address, copy, false);
  });
}

CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                        const CefString& url, const CefBrowserSettings& settings,
                                                        CefRefPtr<CefRequestContext> request_context) {
  if (!CefCurrentlyOn(TID_UI)) {
    CEF_LOG(kError) << "CreateBrowserSync must be called on TID_UI";
    return nullptr;
  }
  if (!UsableContext(request_context)) return nullptr;
  return cef_runtime::CreateBrowser(windowInfo, client, url, settings, false);
}
