#include "bridge/browser_app.h"

#include "include/wrapper/cef_helpers.h"

namespace {

// Created during static initialisation; released by its static destructor,
// which runs only when the process returns from its entry point.
CefRefPtr<CBrowserApp> g_browserApp = new CBrowserApp;

}  // namespace

CefRefPtr<CBrowserApp> BrowserApp() { return g_browserApp; }

CBrowserApp::CBrowserApp() : jsHandler(new CJSCallHandler) {}

// The engine layer's own switch: which kind of engine its search prefers.
void CBrowserApp::OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> command_line) {
  if (!engineKind.empty()) command_line->AppendSwitchWithValue("engine-kind", engineKind);
}

// The page can overwrite, enumerate and delete all three properties; the
// results of the writes are not looked at.
void CBrowserApp::OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context> context) {
  CEF_REQUIRE_RENDERER_THREAD();
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  global->SetValue("MallClient", CefV8Value::CreateFunction("MallClient", jsHandler), V8_PROPERTY_ATTRIBUTE_NONE);
  CefRefPtr<CefV8Value> enterGame = CefV8Value::CreateFunction("fnEnterGame", jsHandler);
  CefRefPtr<CefV8Value> external = CefV8Value::CreateObject(nullptr);
  external->SetValue("fnEnterGame", enterGame, V8_PROPERTY_ATTRIBUTE_NONE);
  global->SetValue("external", external, V8_PROPERTY_ATTRIBUTE_NONE);
}

// "callback_func" carries the parent's text to the registered page
// function, whichever tab it was sent to; "jscallcpp" is taken and
// ignored.
bool CBrowserApp::OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId,
                                           CefRefPtr<CefProcessMessage> message) {
  CEF_REQUIRE_RENDERER_THREAD();
  const CefString name = message->GetName();
  if (name == CefString("jscallcpp")) return true;
  if (name != CefString("callback_func")) return false;
  jsHandler->RunCallback(message->GetArgumentList()->GetString(0));
  return true;
}
