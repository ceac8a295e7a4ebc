#pragma once

#include "include/cef_v8.h"

// The native side of the page's two bridge functions, MallClient and
// external.fnEnterGame, in every frame of every tab: calls go to the
// browser side as the process message "MallClient", and the parent's
// answers come back to the one page function registered with "regtocpp".
// One instance per process; used on CEF's renderer thread only.
class CJSCallHandler : public CefV8Handler {
 public:
  // CefV8Handler methods:
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

  // Hands `text` to the registered page function, in the context it was
  // registered from. A registration whose context has gone is let go
  // instead: its page can no longer be called.
  void RunCallback(const CefString& text);

 private:
  // The page function of the last registration, and the context that was
  // current when it was made; renderer thread.
  CefRefPtr<CefV8Value> callback;
  CefRefPtr<CefV8Context> context;

  IMPLEMENT_REFCOUNTING(CJSCallHandler);
};
