/*
 * Sets up the CEF engine that the tests share. SharedEngine() creates a TestApp on first use and
 * initialises CEF with it, and a gtest environment shuts the engine down after the tests. TestApp
 * adds command-line switches, echoes process messages and passes render-side callbacks to the
 * delegate that a test has set. That delegate is replaced and read under a lock.
 */
#include "support/engine_session.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace cef_tests {

void TestApp::OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> command_line) {
  command_line->AppendSwitchWithValue("host-resolver-rules", "MAP * ~NOTFOUND , EXCLUDE 127.0.0.1");
  if (!engineKind_.empty()) command_line->AppendSwitchWithValue("engine-kind", engineKind_);
}

void IsolatingApp::OnBeforeCommandLineProcessing(const CefString& process_type,
                                                 CefRefPtr<CefCommandLine> command_line) {
  // The base call comes first and must stay: it adds the resolver rules and the engine kind, which
  // isolation only extends.
  TestApp::OnBeforeCommandLineProcessing(process_type, command_line);
  command_line->AppendSwitch("site-per-process");
  command_line->AppendSwitchWithValue("enable-features", "StrictOriginIsolation");
}

bool TestApp::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                       CefRefPtr<CefProcessMessage> message) {
  messageOnRendererThread = CefCurrentlyOn(TID_RENDERER);
  // Name and first argument are joined with a colon: a message "ping" with the argument "1" is
  // recorded as "ping:1".
  lastMessage = message->GetName().ToString() + ":" + message->GetArgumentList()->GetString(0).ToString();
  // Answers to the browser side, as a render side does.
  CefRefPtr<CefProcessMessage> answer = CefProcessMessage::Create("answer");
  answer->GetArgumentList()->SetString(0, message->GetArgumentList()->GetString(0));
  // The answer goes back to the side the message came from, carrying the same first argument, so a
  // test can match it to its request.
  browser->SendProcessMessage(source_process == PID_BROWSER ? PID_BROWSER : PID_RENDERER, answer);
  return true;
}

void TestApp::SetRenderDelegate(CefRefPtr<CefRenderProcessHandler> delegate) {
  std::lock_guard<std::mutex> hold(delegateLock_);
  delegate_ = delegate;
}

// Returns a counted reference, so the callbacks run the delegate after the lock is released. A
// delegate may therefore call SetRenderDelegate() without deadlock, and it stays alive during the
// call even if it is replaced meanwhile.
CefRefPtr<CefRenderProcessHandler> TestApp::Delegate() {
  std::lock_guard<std::mutex> hold(delegateLock_);
  return delegate_;
}

CefRefPtr<CefLoadHandler> TestApp::GetLoadHandler() {
  auto delegate = Delegate();
  return delegate ? delegate->GetLoadHandler() : nullptr;
}

void TestApp::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                               CefRefPtr<CefV8Context> context) {
  if (auto delegate = Delegate()) delegate->OnContextCreated(browser, frame, context);
}

void TestApp::OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) {
  if (auto delegate = Delegate()) delegate->OnContextReleased(browser, frame, context);
}

void TestApp::OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                                  CefRefPtr<CefV8StackTrace> stackTrace) {
  if (auto delegate = Delegate()) delegate->OnUncaughtException(browser, frame, context, exception, stackTrace);
}

void TestApp::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefDOMNode> node) {
  if (auto delegate = Delegate()) delegate->OnFocusedNodeChanged(browser, frame, node);
}

CefSettings TestSettings(const std::wstring& cachePath, bool persistSessionCookies) {
  CefSettings settings;
  settings.windowless_rendering_enabled = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  settings.persist_session_cookies = persistSessionCookies;
  settings.uncaught_exception_stack_size = 10;
  CefString(&settings.cache_path) = cachePath;
  CefString(&settings.locale) = "en_US";
  return settings;
}

namespace {

// Whether a test that needs the developer tools' front end runs here.
bool FrontEndTestsRun() {
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < tests.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
    // test_to_run_count() reflects the test filter, so a DevTools suite that is compiled in but
    // filtered out does not select the full browser.
    if (std::string(suite.name()).starts_with("DevTools") && suite.test_to_run_count() > 0) return true;
  }
  return false;
}

class EngineEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // No engine is started just to be shut down when no test asked for one.
    if (app_) CefShutdown();
  }
  TestApp& App() {
    if (!app_) {
      // The engine kind is chosen here, on first use from a test, because gtest has applied its
      // filter by then.
      app_ = new TestApp(FrontEndTestsRun() ? "browser" : "");
      started_ = CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(), app_, nullptr);
    }
    // app_ is set even when the start fails, so later calls do not try again; each of them records
    // the failure in the test that made it.
    EXPECT_TRUE(started_) << "the engine did not start";
    return *app_;
  }

 private:
  CefRefPtr<TestApp> app_;
  bool started_ = false;
};

// Registered during static initialisation, before the tests run, as gtest needs for TearDown() to
// be called. gtest takes ownership of the environment, so nothing here deletes it.
EngineEnvironment* g_environment =
    static_cast<EngineEnvironment*>(::testing::AddGlobalTestEnvironment(new EngineEnvironment()));

}  // namespace

TestApp& SharedEngine() { return g_environment->App(); }

}  // namespace cef_tests
