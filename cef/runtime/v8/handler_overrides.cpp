#include "runtime/v8/handler_overrides.h"

namespace cef_runtime {

namespace {

class DefaultHandler : public CefRenderProcessHandler {
  IMPLEMENT_REFCOUNTING(DefaultHandler);
};

typedef bool (*BeforeNavigation)(CefRenderProcessHandler*, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                 CefRefPtr<CefRequest>, cef_navigation_type_t, bool);

}  // namespace

// GCC resolves a member function bound to an object to the function that
// a call would run (the layer is built with GCC only): the default's, or
// an override's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
bool OverridesBeforeNavigation(CefRefPtr<CefRenderProcessHandler> handler) {
  if (!handler) return false;
  CefRefPtr<CefRenderProcessHandler> plain = new DefaultHandler();
  const auto method = &CefRenderProcessHandler::OnBeforeNavigation;
  return reinterpret_cast<BeforeNavigation>(handler.get()->*method) !=
         reinterpret_cast<BeforeNavigation>(plain.get()->*method);
}
#pragma GCC diagnostic pop

}  // namespace cef_runtime
