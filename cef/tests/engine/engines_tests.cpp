// Browsers over more than one engine, each child process with engines of
// one browser each (at most two): a browser past the bound gets an engine
// of its own, popups stay in their opener's engine, the cookies are one
// account over the engines, and an engine's end is noticed only by its
// own browsers.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "include/cef_cookie.h"
#include "support/browser_input.h"
#include "support/child_mode.h"
#include "support/engine_session.h"
#include "support/process.h"
#include "support/test_client.h"
#include "support/test_server.h"
#include "support/unix_shell.h"

namespace cef_tests {
namespace {

using testing_support::RunChildMode;
using testing_support::SelfPath;
using testing_support::TestServer;

// A failed step names itself on the child's output and ends the child.
#define STEP(condition)                                          \
  do {                                                           \
    if (!(condition)) {                                          \
      std::printf("failed at line %d: %s\n", __LINE__, #condition); \
      std::fflush(stdout);                                       \
      return 1;                                                  \
    }                                                            \
  } while (false)

// The settings of a child on `profile`, its layer's log in the profile so
// that a failure can show it.
CefSettings LoggedSettings(const std::wstring& profile) {
  CefSettings settings = TestSettings(profile);
  settings.log_severity = LOGSEVERITY_INFO;
  CefString(&settings.log_file) = profile + L"\\layer.log";
  return settings;
}

std::string LayerLog(const testing_support::TempDir& profile) {
  std::string text;
  if (FILE* file = _wfopen((profile.path() + L"\\layer.log").c_str(), L"rb")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    fclose(file);
  }
  return text;
}

class OneBrowserPerEngine : public TestApp {
 public:
  void OnBeforeCommandLineProcessing(const CefString& type, CefRefPtr<CefCommandLine> line) override {
    TestApp::OnBeforeCommandLineProcessing(type, line);
    line->AppendSwitchWithValue("browsers-per-engine", "1");
    line->AppendSwitchWithValue("engine-processes", "2");
  }
};

// The further engine's profile, inside the application's.
std::wstring SecondProfile(const std::wstring& profile) { return profile + L"\\engines\\2"; }

// A browser of its own client on `path`, loaded and painted.
struct Shown {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser;

  bool Open(const std::string& path) {
    browser = CreateTestBrowser(client, TestServer::Get().Url(path));
    return browser && WaitForLoadEnd(*client, 1, 60000) && PumpUntil([&] { return client->paints > 0; }, 30000);
  }
  // The page's document.cookie, through its title.
  std::string PageCookies() {
    const std::string before = client->title;
    browser->GetMainFrame()->ExecuteJavaScript("document.title = 'c' + Date.now() + ':' + document.cookie", "", 0);
    PumpUntil([&] { return client->title != before && client->title.rfind('c', 0) == 0; }, 10000);
    const size_t colon = client->title.find(':');
    return colon == std::string::npos ? "(no answer)" : client->title.substr(colon + 1);
  }
  void Close() {
    for (auto& each : client->browsers) CloseTestBrowser(client, each);
    client->browsers.clear();
    browser = nullptr;
  }
};

// A page's document.cookie meets `wanted` within a few seconds: a store's
// change reaches the engine's renderers on their own time.
template <typename Wanted>
bool SoonInPage(Shown& page, Wanted wanted) {
  const DWORD until = GetTickCount() + 10000;
  do {
    if (wanted(page.PageCookies())) return true;
    PumpFor(100);
  } while (GetTickCount() < until);
  return false;
}

class Visitor : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int count, int total, bool&) override {
    text_ += CefString(&cookie.name).ToString() + "=" + CefString(&cookie.value).ToString() + ";";
    if (count == total - 1) done_ = true;
    return true;
  }
  std::string text_;  // written on TID_IO, read after done_
  std::atomic<bool> done_{false};
  IMPLEMENT_REFCOUNTING(Visitor);
};

class Done : public CefSetCookieCallback, public CefDeleteCookiesCallback {
 public:
  void OnComplete(bool) override { done_ = true; }
  void OnComplete(int) override { done_ = true; }
  std::atomic<bool> done_{false};
  IMPLEMENT_REFCOUNTING(Done);
};

// The cookies of the test server's URL as "name=value;", "" when none: a
// visit, then a set that completes after it, since a URL without cookies
// gets no visit at all.
std::string AccountCookies() {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  CefRefPtr<Visitor> visitor = new Visitor();
  manager->VisitUrlCookies(TestServer::Get().Url("/"), true, visitor.get());
  CefCookie barrier;
  CefString(&barrier.name) = "barrier";
  CefString(&barrier.value) = "1";
  CefRefPtr<Done> set = new Done();
  manager->SetCookie("http://barrier.test/", barrier, set.get());
  PumpUntil([&] { return set->done_.load(); }, 20000);
  CefRefPtr<Done> removed = new Done();
  manager->DeleteCookies("http://barrier.test/", "", removed.get());
  PumpUntil([&] { return removed->done_.load(); }, 20000);
  return visitor->done_ ? visitor->text_ : "";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_CHILD_MODE(engines_spread_cookies) {
  const std::wstring profile = args.at(0);
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), LoggedSettings(profile), new OneBrowserPerEngine(),
                     nullptr)) {
    return 2;
  }
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  Shown first, second;
  STEP(first.Open("/plain.html"));
  STEP(testing_support::EngineProcess(SecondProfile(profile)) == 0);
  STEP(second.Open("/opaque.html"));
  const int one = testing_support::EngineProcess(profile);
  const int two = testing_support::EngineProcess(SecondProfile(profile));
  STEP(one != 0 && two != 0 && one != two);

  // Set by the application: every engine has it.
  CefCookie cookie;
  CefString(&cookie.name) = "app";
  CefString(&cookie.value) = "1";
  CefRefPtr<Done> set = new Done();
  STEP(manager->SetCookie(TestServer::Get().Url("/"), cookie, set.get()));
  STEP(PumpUntil([&] { return set->done_.load(); }, 20000));
  STEP(SoonInPage(second, [](const std::string& c) { return c == "app=1"; }));
  STEP(SoonInPage(first, [](const std::string& c) { return c == "app=1"; }));

  // Set by a response in the second engine: the next visit has it, and
  // so does the first engine's page after it.
  second.browser->GetMainFrame()->LoadURL(TestServer::Get().Url("/set-cookie?name=response&value=2"));
  STEP(WaitForLoadEnd(*second.client, 2, 30000));
  STEP(Contains(AccountCookies(), "response=2;"));
  STEP(SoonInPage(first, [](const std::string& c) { return Contains(c, "response=2"); }));

  // Set by script in the first engine: the account has it soon (the
  // engine writes it to its store on its own time), and the second
  // engine's page then too.
  first.browser->GetMainFrame()->ExecuteJavaScript("document.cookie = 'script=3; path=/'", "", 0);
  STEP(PumpUntil([&] { return Contains(AccountCookies(), "script=3;"); }, 15000));
  STEP(SoonInPage(second, [](const std::string& c) { return Contains(c, "script=3"); }));

  // Deleted through the manager: gone from every engine.
  CefRefPtr<Done> removed = new Done();
  STEP(manager->DeleteCookies("", "", removed.get()));
  STEP(PumpUntil([&] { return removed->done_.load(); }, 20000));
  STEP(SoonInPage(first, [](const std::string& c) { return c.empty(); }));
  STEP(SoonInPage(second, [](const std::string& c) { return c.empty(); }));
  STEP(AccountCookies().empty());

  first.Close();
  second.Close();
  CefShutdown();
  return 0;
}

TEST(EnginesTest, BrowsersPastTheBoundGetAFurtherEngineThatShareOneAccountOfCookies) {
  testing_support::TempDir profile;
  auto child = RunChildMode(SelfPath(), L"engines_spread_cookies", {profile.path()}, 180000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output << LayerLog(profile);
}

// Kills each engine in turn: only its own browser is told and comes back
// on a new engine; the other browser keeps its page and its engine.
TEST_CHILD_MODE(engines_kill_one) {
  const std::wstring profile = args.at(0);
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), LoggedSettings(profile), new OneBrowserPerEngine(),
                     nullptr)) {
    return 2;
  }
  Shown first, second;
  STEP(first.Open("/plain.html"));
  STEP(second.Open("/plain.html"));
  struct Case {
    Shown* killed;
    Shown* spared;
    std::wstring profile;
  } cases[] = {{&second, &first, SecondProfile(profile)}, {&first, &second, profile}};
  for (const Case& c : cases) {
    const std::wstring spared = c.profile == profile ? SecondProfile(profile) : profile;
    const int sparedEngine = testing_support::EngineProcess(spared);
    const int loadsBefore = c.killed->client->Count("LoadEnd");
    STEP(testing_support::SignalEngine(c.profile, "KILL"));
    STEP(PumpUntil([&] { return c.killed->client->Count("Terminated") == 1; }, 30000));
    const int paintsBefore = c.killed->client->paints;
    STEP(WaitForLoadEnd(*c.killed->client, loadsBefore + 1, 60000));
    STEP(PumpUntil([&] { return c.killed->client->paints > paintsBefore; }, 30000));
    STEP(c.spared->client->Count("Terminated") == 0);
    STEP(testing_support::EngineProcess(spared) == sparedEngine);
    // The spared page runs script as before.
    STEP(c.spared->PageCookies() != "(no answer)");
    c.killed->client->events.clear();
  }
  first.Close();
  second.Close();
  CefShutdown();
  return 0;
}

TEST(EnginesTest, AnEngineThatEndsRestoresOnlyItsOwnBrowsers) {
  testing_support::TempDir profile;
  auto child = RunChildMode(SelfPath(), L"engines_kill_one", {profile.path()}, 240000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output << LayerLog(profile);
}

// A page opens a tab (a link's target) and a window (window.open with a
// size): both stay in its engine, although it is full; the next browser
// of the application gets the second engine.
TEST_CHILD_MODE(engines_popups) {
  const std::wstring profile = args.at(0);
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), LoggedSettings(profile), new OneBrowserPerEngine(),
                     nullptr)) {
    return 2;
  }
  Shown opener;
  opener.client->cancelPopups = false;
  STEP(opener.Open("/popup.html"));
  Click(opener.browser, 50, 25);
  STEP(PumpUntil([&] { return opener.client->Count("AfterCreated") == 2; }, 30000));
  Click(opener.browser, 50, 125);
  STEP(PumpUntil([&] { return opener.client->Count("AfterCreated") == 3; }, 30000));
  STEP(PumpUntil([&] { return opener.client->Count("LoadEnd") >= 3; }, 30000));
  STEP(testing_support::EngineProcess(SecondProfile(profile)) == 0);
  Shown other;
  STEP(other.Open("/plain.html"));
  STEP(testing_support::EngineProcess(SecondProfile(profile)) != 0);
  opener.Close();
  other.Close();
  CefShutdown();
  return 0;
}

TEST(EnginesTest, PopupsStayInTheirOpenersEngine) {
  testing_support::TempDir profile;
  auto child = RunChildMode(SelfPath(), L"engines_popups", {profile.path()}, 180000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output << LayerLog(profile);
}

}  // namespace
}  // namespace cef_tests
