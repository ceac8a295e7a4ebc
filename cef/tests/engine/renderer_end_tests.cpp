// The end of the process that renders a page while the engine lives on:
// the application is told how it ended, the page's contexts go, and a
// later load brings the page back in a new renderer.

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "support/child_mode.h"
#include "support/engine_session.h"
#include "support/process.h"
#include "support/test_client.h"
#include "support/test_server.h"
#include "support/unix_shell.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

// The render side: the main-world contexts made and not yet released (by
// the URL of their frame), and whether every callback came on
// TID_RENDERER with a valid context. Written there, read on TID_UI.
class LiveContexts : public CefRenderProcessHandler {
 public:
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    std::lock_guard<std::mutex> hold(lock_);
    rightThread_ = rightThread_ && CefCurrentlyOn(TID_RENDERER) && context->IsValid();
    live_.push_back(Kept{context, frame->GetURL().ToString()});
    ++created_;
  }
  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context> context) override {
    std::lock_guard<std::mutex> hold(lock_);
    rightThread_ = rightThread_ && CefCurrentlyOn(TID_RENDERER) && context->IsValid();
    std::erase_if(live_, [&](const Kept& live) { return live.context->IsSame(context); });
  }

  int Created() {
    std::lock_guard<std::mutex> hold(lock_);
    return created_;
  }
  // The URLs of the contexts not released, joined by blanks.
  std::string LiveUrls() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string urls;
    for (const auto& live : live_) urls += (urls.empty() ? "" : " ") + live.url;
    return urls;
  }
  bool RightThread() {
    std::lock_guard<std::mutex> hold(lock_);
    return rightThread_;
  }

 private:
  struct Kept {
    CefRefPtr<CefV8Context> context;
    std::string url;
  };
  std::mutex lock_;  // guards the fields below
  std::vector<Kept> live_;
  int created_ = 0;
  bool rightThread_ = true;

  IMPLEMENT_REFCOUNTING(LiveContexts);
};

// Ends the renderer of the browser's page: "crash" loads the engine's own
// crash URL, "kill" kills the profile's renderer processes from outside.
bool EndRenderer(const std::wstring& how, const std::wstring& profile, CefRefPtr<CefBrowser> browser) {
  if (how == L"crash") {
    browser->GetMainFrame()->LoadURL("chrome://crash");
    return true;
  }
  return testing_support::SignalRenderers(profile, "KILL") > 0;
}

// On an engine of its own (args[0] the profile): a browser on a page whose
// renderer is ended as args[1] says, and then brought back by args[2]
// ("reload": Reload; "load": LoadURL of another page). Writes what it saw,
// a line each.
TEST_CHILD_MODE(renderer_end) {
  CefRefPtr<TestApp> app = new TestApp();
  CefRefPtr<LiveContexts> contexts = new LiveContexts();
  app->SetRenderDelegate(contexts);
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), app.get(), nullptr));
  CefRefPtr<TestClient> client = new TestClient();
  const std::string first = TestServer::Get().Url("/plain.html");
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, first);
  // The page has loaded and its document's context is there.
  CHILD_CHECK(browser && WaitForLoadEnd(*client) && PumpUntil([&] { return contexts->LiveUrls() == first; }));
  const int createdBefore = contexts->Created();

  CHILD_CHECK(EndRenderer(args.at(1), args.at(0), browser));
  if (PumpUntil([&] { return client->Count("Terminated") > 0; }, 30000)) {
    const Event* told = client->Last("Terminated");
    std::printf("terminated %d%s\n", told->code, told->onExpectedThread ? " on TID_UI" : " elsewhere");
  }
  if (PumpUntil([&] { return contexts->LiveUrls().empty(); }, 10000)) {
    std::printf("every context released\n");
  } else {
    std::printf("contexts kept: %s\n", contexts->LiveUrls().c_str());
  }
  std::printf("url kept: %s\n", browser->GetMainFrame()->GetURL().ToString() == first ? "yes" : "no");

  const int endsBefore = client->Count("LoadEnd");
  const int paintsBefore = client->paints;
  const std::string next = args.at(2) == L"reload" ? first : TestServer::Get().Url("/opaque.html");
  if (args.at(2) == L"reload") {
    browser->Reload();
  } else {
    browser->GetMainFrame()->LoadURL(next);
  }
  if (WaitForLoadEnd(*client, endsBefore + 1, 30000)) {
    const Event* end = client->Last("LoadEnd");
    std::printf("loaded again: %d%s\n", end->code, end->text == next ? "" : (" at " + end->text).c_str());
  }
  if (PumpUntil([&] { return contexts->Created() > createdBefore; }, 10000)) std::printf("a new context\n");
  if (PumpUntil([&] { return client->paints > paintsBefore; }, 10000)) std::printf("painted again\n");
  if (client->Count("Terminated") > 1) std::printf("told more than once\n");
  if (!contexts->RightThread()) std::printf("a render callback off TID_RENDERER or on an invalid context\n");
  CloseTestBrowser(client, browser);
  browser = nullptr;
  CefShutdown();
  return 0;
}

struct RendererEnd {
  const wchar_t* how;
  const wchar_t* thenWhat;
  cef_termination_status_t status;
};

class RendererEndTest : public ::testing::TestWithParam<RendererEnd> {};

TEST_P(RendererEndTest, IsToldWithHowItEndedAndALaterLoadBringsThePageBack) {
  const RendererEnd& end = GetParam();
  testing_support::TempDir profile;
  auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"renderer_end",
                                             {profile.path(), end.how, end.thenWhat}, 120000);
  ASSERT_TRUE(child.finished);
  ASSERT_EQ(0u, child.exitCode) << child.output;
  std::string lines = child.output;
  std::erase(lines, '\r');
  EXPECT_EQ("terminated " + std::to_string(end.status) +
                " on TID_UI\n"
                "every context released\n"
                "url kept: yes\n"
                "loaded again: 200\n"
                "a new context\n"
                "painted again\n",
            lines);
}

INSTANTIATE_TEST_SUITE_P(Ends, RendererEndTest,
                         ::testing::Values(RendererEnd{L"crash", L"reload", TS_PROCESS_CRASHED},
                                           RendererEnd{L"kill", L"load", TS_PROCESS_WAS_KILLED}));

}  // namespace
}  // namespace cef_tests
