// The V8 bindings against the real engine: script contexts per frame and
// document, native functions that page script calls synchronously, page
// values used from native code, exceptions both ways.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "include/wrapper/cef_closure_task.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

typedef std::function<bool(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval, CefString& exception)>
    Answer;

// The render side of these tests: every context gets `native`, a
// function whose calls the running test answers. Contexts made and
// released are recorded. Callbacks come on TID_RENDERER; the test reads
// on TID_UI.
class Bridge : public CefRenderProcessHandler, public CefV8Handler {
 public:
  struct ContextEvent {
    std::string what;  // "created", "released"
    std::string url;
    bool main = false;
    bool onRenderer = false;
    CefRefPtr<CefV8Context> context;
  };

  void SetAnswer(Answer answer) {
    std::lock_guard<std::mutex> hold(lock_);
    answer_ = std::move(answer);
  }
  std::vector<ContextEvent> Contexts() {
    std::lock_guard<std::mutex> hold(lock_);
    return contexts_;
  }

  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    context->GetGlobal()->SetValue("native", CefV8Value::CreateFunction("native", this), V8_PROPERTY_ATTRIBUTE_NONE);
    Record("created", frame, context);
  }
  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    Record("released", frame, context);
  }
  bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override {
    Answer answer;
    {
      std::lock_guard<std::mutex> hold(lock_);
      answer = answer_;
    }
    return answer && answer(arguments, retval, exception);
  }

 private:
  void Record(const std::string& what, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) {
    std::lock_guard<std::mutex> hold(lock_);
    contexts_.push_back({what, frame ? frame->GetURL().ToString() : "", frame && frame->IsMain(),
                         CefCurrentlyOn(TID_RENDERER), context});
  }

  std::mutex lock_;  // guards the fields below
  Answer answer_;
  std::vector<ContextEvent> contexts_;

  IMPLEMENT_REFCOUNTING(Bridge);
};

class V8Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bridge_ = new Bridge();
    SharedEngine().SetRenderDelegate(bridge_);
  }
  static void TearDownTestSuite() {
    SharedEngine().SetRenderDelegate(nullptr);
    bridge_ = nullptr;
  }
  void TearDown() override {
    CloseTestBrowser(client_, browser_);
    bridge_->SetAnswer(nullptr);
  }

  // Opens `path` of the test server and waits for its load.
  bool Open(const std::string& path) {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url(path));
    return browser_ && WaitForLoadEnd(*client_);
  }
  bool WaitForTitle(const std::string& title) {
    return PumpUntil([&] { return client_->title == title; }, 15000);
  }

  static inline CefRefPtr<Bridge> bridge_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(V8Test, PageCallsANativeFunctionSynchronouslyFromItsFirstScript) {
  bridge_->SetAnswer([](const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval, CefString&) {
    retval = CefV8Value::CreateString("answered " + std::to_string(arguments.size()));
    return true;
  });
  ASSERT_TRUE(Open("/v8-first.html"));
  EXPECT_TRUE(WaitForTitle("first answered 2")) << client_->title;
}

}  // namespace
}  // namespace cef_tests
