#include "bridge/js_call_handler.h"

#include "include/cef_process_message.h"
#include "include/wrapper/cef_helpers.h"

namespace {

bool IsBridgeFunction(const CefString& name) { return name == CefString("MallClient") || name == CefString("fnEnterGame"); }

// "regtocpp", a function and at least one more argument.
bool IsRegistration(const CefV8ValueList& arguments) {
  return arguments.size() >= 3 && arguments[0]->GetStringValue() == CefString("regtocpp") &&
         arguments[1]->IsFunction();
}

}  // namespace

bool CJSCallHandler::Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
                             CefRefPtr<CefV8Value>& retval, CefString&) {
  CEF_REQUIRE_RENDERER_THREAD();
  if (!IsBridgeFunction(name)) return false;
  if (arguments.empty()) {
    retval = CefV8Value::CreateInt(1);
    return true;
  }
  if (IsRegistration(arguments)) {
    callback = arguments[1];
    context = CefV8Context::GetCurrentContext();
  }
  // Every argument as its string value: other types (the registered
  // function too) send an empty string.
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("MallClient");
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetSize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) list->SetString(static_cast<int>(i), arguments[i]->GetStringValue());
  CefRefPtr<CefV8Context> current = CefV8Context::GetCurrentContext();
  if (CefRefPtr<CefBrowser> browser = current ? current->GetBrowser() : nullptr) {
    browser->SendProcessMessage(PID_BROWSER, message);
  }
  return true;
}

void CJSCallHandler::RunCallback(const CefString& text) {
  CEF_REQUIRE_RENDERER_THREAD();
  if (!callback) return;
  if (!context || !context->IsValid()) {
    callback = nullptr;
    context = nullptr;
    return;
  }
  // The page may register again from inside the function, which replaces
  // both members while the call still runs: the call keeps its own
  // references until it returns.
  const CefRefPtr<CefV8Value> function = callback;
  const CefRefPtr<CefV8Context> calledIn = context;
  // What the page function returns or throws stays in the page.
  function->ExecuteFunctionWithContext(calledIn, nullptr, {CefV8Value::CreateString(text)});
}
