// Developer tools: the engine's own front end in a browser of the layer,
// connected to the inspected page over the layer's pipe (no port).

#include <windows.h>

#include <gtest/gtest.h>

#include "support/child_mode.h"
#include "support/engine_session.h"
#include "support/process.h"
#include "support/test_client.h"
#include "support/test_server.h"
#include "support/unix_shell.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

// Sets the front end's title to the text of the element rows that its
// Elements panel shows selected (they live in shadow roots).
const char kReportSelected[] = R"js((() => {
  const rows = [];
  const walk = root => {
    for (const el of root.querySelectorAll('*')) {
      if (el.matches('li.selected')) rows.push(el.textContent);
      if (el.shadowRoot) walk(el.shadowRoot);
    }
  };
  walk(document);
  document.title = 'selected: ' + rows.join('|');
})();)js";

// Page and tools share one client, so its event counts, its list of browsers and above all its
// `title` mix the two. The helpers therefore compare counts with an earlier value and clear the
// title before they wait for a new one.
class DevToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url("/inspect.html"));
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DevToolsTestOwner";
    // The class outlives the test that registered it. For later tests in the process this call
    // fails because the name is taken, and CreateWindowExW uses the existing class.
    RegisterClassW(&windowClass);
    owner_ = CreateWindowExW(0, windowClass.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  void TearDown() override {
    CloseTestBrowser(client_, browser_);
    // The tools close along with their page but report it separately, so the wait is for as many
    // OnBeforeClose calls as there were browsers. It comes before DestroyWindow because destroying
    // an owner also destroys the windows it owns.
    PumpUntil([&] { return client_->Count("BeforeClose") == static_cast<int>(client_->browsers.size()); }, 10000);
    DestroyWindow(owner_);
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }
  void Show(const CefPoint& inspect) {
    // The tools' window is a popup owned by owner_, with the name that the tests read back.
    CefWindowInfo info;
    info.SetAsPopup(owner_, "DevTools");
    browser_->GetHost()->ShowDevTools(info, client_.get(), CefBrowserSettings(), inspect);
  }
  // Opens the tools and waits until they are connected to the page.
  CefRefPtr<CefBrowser> Open(const CefPoint& inspect) {
    // Taken before the call, so the tools can be recognised as the one browser more, at the back
    // of the list.
    const size_t before = client_->browsers.size();
    Show(inspect);
    if (!PumpUntil([&] { return client_->browsers.size() == before + 1; })) return nullptr;
    CefRefPtr<CefBrowser> tools = client_->browsers.back();
    // After an earlier opening the title may already be the expected one, which would end the wait
    // below at once.
    client_->title.clear();
    // substr(7) drops the scheme with its colon and two slashes; host, port and path remain, as
    // the front end shows them.
    const std::string expected = "DevTools - " + TestServer::Get().Url("/inspect.html").substr(7);
    if (!PumpUntil([&] { return client_->title == expected; }, 30000)) {
      // Records the failure but still returns the browser, so the caller can go on; a null result
      // means that no tools browser was made.
      ADD_FAILURE() << "the front end did not reach the page: " << client_->title;
    }
    return tools;
  }
  // The front end's selected element rows, once they hold `text`.
  bool WaitForSelected(CefRefPtr<CefBrowser> tools, const std::string& text) {
    return PumpUntil(
        [&] {
          // The panel fills in at its own pace, so the script runs anew at each poll.
          // ExecuteJavaScript gives nothing back, and the answer comes as a title change.
          tools->GetMainFrame()->ExecuteJavaScript(kReportSelected, "", 0);
          // Time for the script to run and its title to come back before it is read.
          PumpFor(200);
          // The prefix tells the script's report from a title that the front end set itself.
          return client_->title.starts_with("selected: ") && client_->title.find(text) != std::string::npos;
        },
        30000);
  }

  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
  HWND owner_ = nullptr;
};

TEST_F(DevToolsTest, TheFrontEndOpensInAWindowOfItsOwnAndSelectsTheInspectedElement) {
  CefRefPtr<CefBrowser> tools = Open(CefPoint(100, 100));
  ASSERT_TRUE(tools);
  EXPECT_FALSE(tools->IsSame(browser_));
  const HWND window = tools->GetHost()->GetWindowHandle();
  // The window given to SetAsPopup must be the owner, not the parent: the tools are a top-level
  // window, as the missing WS_CHILD below confirms.
  EXPECT_EQ(owner_, GetWindow(window, GW_OWNER));
  EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
  wchar_t name[32] = {};
  GetWindowTextW(window, name, 32);
  EXPECT_STREQ(L"DevTools", name);
  EXPECT_TRUE(WaitForSelected(tools, "picked-element")) << client_->title;
}

TEST_F(DevToolsTest, ASecondShowBringsTheSameToolsForwardAndInspectsAgain) {
  // Opened with an empty point, so the selection checked below can be put down to the second call
  // and its point.
  CefRefPtr<CefBrowser> tools = Open(CefPoint());
  ASSERT_TRUE(tools);
  Show(CefPoint(210, 55));
  EXPECT_TRUE(WaitForSelected(tools, "other-element")) << client_->title;
  // The page and one tools browser; a second set of tools would make it 3.
  EXPECT_EQ(2, client_->Count("AfterCreated"));
}

TEST_F(DevToolsTest, CloseDevToolsAndClosingThePageCloseTheTools) {
  CefRefPtr<CefBrowser> tools = Open(CefPoint());
  ASSERT_TRUE(tools);
  // The handle is kept from before the close, because the test goes on to ask whether that window
  // still exists.
  const HWND window = tools->GetHost()->GetWindowHandle();
  browser_->GetHost()->CloseDevTools();
  // The page stays open, so this single OnBeforeClose belongs to the tools.
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("BeforeClose") == 1; })) << client_->Describe();
  EXPECT_FALSE(IsWindow(window));
  // Opened again, they end with their page.
  tools = Open(CefPoint());
  ASSERT_TRUE(tools);
  CloseTestBrowser(client_, browser_);
  browser_ = nullptr;
  // The first tools, the second tools and the page; only the page was closed by the test this
  // time.
  EXPECT_TRUE(PumpUntil([&] { return client_->Count("BeforeClose") == 3; })) << client_->Describe();
}

// Opens the tools of a page on an engine of its own on `profile` (args[0]),
// kills the engine and ends with 0 once the tools have reached the page's
// new page on the next engine.
TEST_CHILD_MODE(devtools_engine_replaced) {
  // Runs in a child process because the engine gets killed, which the session's shared engine
  // would not survive. args[0] is the profile of this engine, and SignalEngine below finds it by
  // the same path.
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), new TestApp("browser"),
                            nullptr));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> page = CreateTestBrowser(client, TestServer::Get().Url("/inspect.html"));
  CHILD_CHECK(page && WaitForLoadEnd(*client));
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "DevTools");
  page->GetHost()->ShowDevTools(info, client.get(), CefBrowserSettings(), CefPoint());
  const std::string connected = "DevTools - " + TestServer::Get().Url("/inspect.html").substr(7);
  CHILD_CHECK(PumpUntil([&] { return client->title == connected; }, 30000));
  // Cleared before the kill: the title is the same before and after, so only a newly reported one
  // may end the last wait.
  client->title.clear();
  CHILD_CHECK(testing_support::SignalEngine(args.at(0), "KILL"));
  // Two terminations, one for the page and one for the tools.
  CHILD_CHECK(PumpUntil([&] { return client->Count("Terminated") == 2; }, 30000));
  // Allows twice as long as the first connection, since a new engine has to start and load both
  // pages first.
  CHILD_CHECK(PumpUntil([&] { return client->title == connected; }, 60000));
  CefRefPtr<CefBrowser> tools = client->browsers.back();
  CloseTestBrowser(client, page);
  CHILD_CHECK(PumpUntil([&] { return client->Count("BeforeClose") == 2; }, 10000));
  // These references are dropped before CefShutdown runs.
  page = tools = nullptr;
  CefShutdown();
  return 0;
}

TEST(DevToolsEngineTest, TheToolsFollowTheirPageToANewEngine) {
  testing_support::TempDir profile;
  // The limit leaves room for the child's own waits, which add up to 30 + 30 + 60 + 10 = 130
  // seconds besides the page load, so a failing check can end the child with its message before
  // the time runs out.
  auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"devtools_engine_replaced", {profile.path()}, 180000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output;
}

// A top-level window of this process with that name (other tests of the
// session may show tools of their own).
bool OwnWindowNamed(const wchar_t* name) {
  // Carries the name in and the answer out through the LPARAM, since a lambda passed to
  // EnumWindows cannot capture anything.
  struct Search {
    const wchar_t* name;
    bool found = false;
  } search{name};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* search = reinterpret_cast<Search*>(param);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        // Windows of other programs may have the same title, so the process has to match as well.
        if (process == GetCurrentProcessId() && wcscmp(text, search->name) == 0) search->found = true;
        // Returning false ends the enumeration at the first match.
        return !search->found;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// On the headless shell, which has no front end: ShowDevTools makes nothing
// (no browser, no window), says why in the log (args[0]) before it
// returns, and the page goes on.
TEST_CHILD_MODE(devtools_on_headless_shell) {
  CefSettings settings = TestSettings();
  // Warnings and anything more severe are logged, which lets the error line that the parent test
  // looks for through.
  settings.log_severity = LOGSEVERITY_WARNING;
  CefString(&settings.log_file) = args.at(0);
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, new TestApp("headless-shell"), nullptr));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> page = CreateTestBrowser(client, TestServer::Get().Url("/inspect.html"));
  CHILD_CHECK(page && WaitForLoadEnd(*client));
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "DevTools");
  page->GetHost()->ShowDevTools(info, client.get(), CefBrowserSettings(), CefPoint(100, 100));
  // Nothing is expected to happen, so there is no event to wait for; a browser or window made late
  // gets one second to show up.
  PumpFor(1000);
  CHILD_CHECK(client->browsers.size() == 1 && client->Count("AfterCreated") == 1);
  CHILD_CHECK(!OwnWindowNamed(L"DevTools"));
  // A script that can still change the title shows that the page goes on working after the refused
  // call.
  page->GetMainFrame()->ExecuteJavaScript("document.title = 'still here'", "", 0);
  CHILD_CHECK(PumpUntil([&] { return client->title == "still here"; }, 10000));
  CloseTestBrowser(client, page);
  CHILD_CHECK(PumpUntil([&] { return client->Count("BeforeClose") == 1; }, 10000));
  page = nullptr;
  CefShutdown();
  return 0;
}

TEST(DevToolsEngineTest, TheHeadlessShellOpensNoToolsAndSaysWhy) {
  // With no buffer the call returns the size needed, terminator included, so the result is above 0
  // when the variable is set and 0 when it is not.
  if (GetEnvironmentVariableW(L"BROWSER_HOST_ENGINE", nullptr, 0) > 0) {
    GTEST_SKIP() << "BROWSER_HOST_ENGINE names the engine; this test needs the headless shell";
  }
  testing_support::TempDir dir;
  const std::wstring log = dir / L"shell.log";
  auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"devtools_on_headless_shell", {log}, 120000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output;
  // Read after the child has ended, when its log is complete.
  const auto bytes = testing_support::ReadFileBytes(log);
  const std::string text(bytes.begin(), bytes.end());
  // Severity and source file are matched apart from the message below, because the line number
  // between them may change.
  EXPECT_NE(std::string::npos, text.find(":ERROR:cef/runtime/browser/browser_impl.cpp(")) << text;
  EXPECT_NE(std::string::npos, text.find(")] ShowDevTools: the engine is a headless shell, which has no developer "
                                         "tools' front end; nothing is opened"))
      << text;
}

}  // namespace
}  // namespace cef_tests
