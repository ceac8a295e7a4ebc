#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "include/cef_app.h"
#include "include/cef_task.h"
#include "support/message_pump.h"

namespace cef_tests {

// Pumps TID_UI's messages (the test's own thread) until `done` is true or
// `timeoutMs` has passed; true when it came true.
inline bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 10000) {
  return testing_support::PumpUntil(done, timeoutMs);
}
using testing_support::PumpFor;

// The application of the engine tests: names no host except 127.0.0.1 (the
// engine resolves every other name to nothing, so that no test touches
// the network) and records the render side's process messages.
class TestApp : public CefApp, public CefRenderProcessHandler {
 public:
  // `engineKind`: the layer's engine-kind switch ("browser",
  // "headless-shell"); empty: the layer's default.
  explicit TestApp(std::string engineKind = "") : engineKind_(std::move(engineKind)) {}
  void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;
  // Passed on to the delegate, when a test has set one.
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stackTrace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;

  // The render-side callbacks of the tests that set one (null: none).
  void SetRenderDelegate(CefRefPtr<CefRenderProcessHandler> delegate);

  // Set on TID_RENDERER, read after a pump.
  std::string lastMessage;
  bool messageOnRendererThread = false;

 private:
  CefRefPtr<CefRenderProcessHandler> Delegate();

  const std::string engineKind_;
  std::mutex delegateLock_;  // guards delegate_
  CefRefPtr<CefRenderProcessHandler> delegate_;

  IMPLEMENT_REFCOUNTING(TestApp);
};

// The engine as it runs with site isolation: a frame of another origin in
// a process (and a DevTools session) of its own.
class IsolatingApp : public TestApp {
 public:
  void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override;
};

// The engine of this test process, initialised on first use with a
// temporary profile and shut down when the tests end: the layer's default
// engine, or the full browser when a test of a suite whose name begins
// with "DevTools" runs in the process (only it has the developer tools'
// front end).
TestApp& SharedEngine();

// Settings of a test: windowless, no log, the given cache folder, stacks of
// uncaught exceptions up to 10 frames.
CefSettings TestSettings(const std::wstring& cachePath = L"", bool persistSessionCookies = false);

}  // namespace cef_tests
