// Windowless browsers against the real engine: creation, load events,
// frames, title, address and icons.

#include <gtest/gtest.h>

#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;
using testing_support::UnusedPort;

TEST(BrowserTest, CreateBrowserSyncCallsOnAfterCreatedBeforeItReturns) {
  // The test itself does not pump between creation and these checks, so `created` has to be filled
  // by the time CreateTestBrowser returns.
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, "");
  ASSERT_TRUE(browser);
  ASSERT_TRUE(client->created);
  EXPECT_TRUE(client->createdInsideCreateCall);
  EXPECT_TRUE(client->created->IsSame(browser));
  EXPECT_TRUE(browser->GetHost()->IsWindowRenderingDisabled());
  // A windowless browser has no window of its own; the handle expected here is the desktop's.
  EXPECT_EQ(GetDesktopWindow(), browser->GetHost()->GetWindowHandle());
  EXPECT_TRUE(browser->GetMainFrame()->IsMain());

  // A second client keeps the two event records apart, and both browsers stay open until their
  // identifiers have been compared.
  CefRefPtr<TestClient> other = new TestClient();
  CefRefPtr<CefBrowser> second = CreateTestBrowser(other, "");
  ASSERT_TRUE(second);
  EXPECT_NE(browser->GetIdentifier(), second->GetIdentifier());
  EXPECT_FALSE(browser->IsSame(second));

  CloseTestBrowser(client, browser);
  CloseTestBrowser(other, second);
  // `client` records the close of its own browser alone, so closing two browsers still gives 1
  // here.
  EXPECT_EQ(1, client->Count("BeforeClose"));
  EXPECT_TRUE(client->AllOnExpectedThread());
}

TEST(BrowserTest, AWindowedBrowserWhoseWindowCannotBeMadeIsRefused) {
  // Called directly because this test goes to CreateBrowserSync itself and not through
  // CreateTestBrowser.
  SharedEngine();
  CefRefPtr<TestClient> client = new TestClient();
  CefWindowInfo info;
  // A child of a window that does not exist.
  info.SetAsChild(reinterpret_cast<HWND>(0x7ffe0), RECT{0, 0, 100, 100});
  // A refusal has two sides: a null browser for the caller, and no OnAfterCreated for the client,
  // which would otherwise hold a browser that never existed for the caller.
  EXPECT_FALSE(CefBrowserHost::CreateBrowserSync(info, client.get(), "", CefBrowserSettings(), nullptr));
  EXPECT_EQ(0, client->Count("AfterCreated"));
}

// One row of the table below; the test body runs once for each row.
struct LoadCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and made of
  // characters that gtest accepts in a name (letters, digits, underscore).
  const char* name;
  std::string path;  // on the test server; a URL when it starts with "http"
  // 0 when no response arrived, as in the refused and unresolved rows; a failed load still has to
  // report OnLoadEnd.
  int status;        // of OnLoadEnd
  int error;         // of OnLoadError, 0 when none
};

class LoadEventsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadEventsTest, ReportStatusOrNetError) {
  const LoadCase& c = GetParam();
  // rfind with position 0 is a "starts with" test: "/plain.html" is put on the test server, while
  // the rows with a full URL are used as they are.
  const std::string url = c.path.rfind("http", 0) == 0 ? c.path : TestServer::Get().Url(c.path);
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, url);
  ASSERT_TRUE(WaitForLoadEnd(*client)) << client->Describe();
  // Events that follow the first OnLoadEnd, such as the last loading state or a stray error, get
  // 200 ms to arrive before the record is read.
  PumpFor(200);
  // Looked up after the pump, so the checks below see the final OnLoadEnd and not merely the
  // first.
  const Event* end = client->Last("LoadEnd");
  EXPECT_EQ(c.status, end->code);
  EXPECT_EQ(url, end->text);
  ASSERT_TRUE(client->Last("LoadStart"));
  EXPECT_TRUE(client->Last("LoadStart")->mainFrame);
  if (c.error) {
    const Event* error = client->Last("LoadError");
    ASSERT_TRUE(error);
    EXPECT_EQ(c.error, error->code);
    // The URL may stand anywhere in the error text, but the net error's name must open it: find
    // has to return exactly 0.
    EXPECT_NE(std::string::npos, error->text.find(url)) << error->text;
    EXPECT_EQ(0u, error->text.find("net::ERR_")) << error->text;
  } else {
    EXPECT_EQ(0, client->Count("LoadError"));
  }
  // isLoading true, then false, around the load.
  const Event* state = client->Last("LoadingState");
  ASSERT_TRUE(state);
  // Code 0 is isLoading false, so the last state must say that loading has ended.
  EXPECT_EQ(0, state->code);
  // The frame keeps the requested URL for failed loads too.
  EXPECT_EQ(url, browser->GetMainFrame()->GetURL().ToString());
  CloseTestBrowser(client, browser);
  EXPECT_TRUE(client->AllOnExpectedThread());
}

// -102 is the engine's "connection refused" and -105 its "name not resolved". A 404 is a completed
// load with a status, hence error 0 in that row. The refused row counts on nothing listening on
// the port from UnusedPort when the test runs.
INSTANTIATE_TEST_SUITE_P(
    Loads, LoadEventsTest,
    ::testing::Values(LoadCase{"ok", "/plain.html", 200, 0}, LoadCase{"missing", "/status/404", 404, 0},
                      LoadCase{"refused", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/", 0, -102},
                      LoadCase{"unresolved", "http://no-such-host.test/", 0, -105}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrowserTest, SubFramesHaveTheirOwnLoadEvents) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/frames.html"));
  ASSERT_TRUE(WaitForLoadEnd(*client)) << client->Describe();
  ASSERT_TRUE(PumpUntil([&] {
    // Recounted from zero at each poll; the bool adds 1 for a sub-frame's OnLoadEnd and 0 for any
    // other event. The wait above covers the load of the main document, and this one the two
    // frames inside it.
    int subEnds = 0;
    for (const auto& e : client->events) subEnds += e.name == "LoadEnd" && !e.mainFrame;
    return subEnds >= 2;
  }));
  // Keyed by URL because the two sub-frames may finish in either order. A URL that never loaded
  // reads as 0 through operator[], so it fails the comparison below.
  std::map<std::string, int> statusOfFrame;
  for (const auto& e : client->events) {
    if (e.name == "LoadEnd" && !e.mainFrame) statusOfFrame[e.text] = e.code;
  }
  EXPECT_EQ(200, statusOfFrame[TestServer::Get().Url("/plain.html")]);
  EXPECT_EQ(404, statusOfFrame[TestServer::Get().Url("/status/404")]);
  // The main frame and its two sub-frames.
  EXPECT_EQ(3u, browser->GetFrameCount());
  std::vector<int64> ids;
  browser->GetFrameIdentifiers(ids);
  for (int64 id : ids) {
    CefRefPtr<CefFrame> frame = browser->GetFrame(id);
    ASSERT_TRUE(frame);
    // Both sub-frames sit directly in the main frame, so the parent is checked one level up.
    if (!frame->IsMain()) {
      EXPECT_TRUE(frame->GetParent()->IsMain());
    }
  }
  CloseTestBrowser(client, browser);
  EXPECT_TRUE(client->AllOnExpectedThread());
}

// A closed browser's frames are no longer valid, the main frame asked for
// afterwards included (a valid one would hold the browser for ever).
TEST(BrowserTest, AClosedBrowsersFramesAreInvalid) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/plain.html"));
  ASSERT_TRUE(WaitForLoadEnd(*client)) << client->Describe();
  // Taken while the browser is open, to show that a frame object already held changes to invalid
  // at the close.
  CefRefPtr<CefFrame> before = browser->GetMainFrame();
  EXPECT_TRUE(before->IsValid());
  CloseTestBrowser(client, browser);
  EXPECT_FALSE(before->IsValid());
  EXPECT_FALSE(browser->GetMainFrame()->IsValid());
}

TEST(BrowserTest, TitleAddressAndIconsFollowThePage) {
  CefRefPtr<TestClient> client = new TestClient();
  const std::string url = TestServer::Get().Url("/icons.html");
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, url);
  // Waits for the page's last title; the address and icon events are read after that.
  ASSERT_TRUE(PumpUntil([&] { return client->title == "icons later"; }));
  EXPECT_EQ(url, client->Last("Address")->text);
  const Event* icons = client->Last("Icons");
  ASSERT_TRUE(icons);
  // The icon URLs are recorded as one string, joined by a space, so their order is checked as
  // well.
  EXPECT_EQ(TestServer::Get().Url("/a.png") + " " + TestServer::Get().Url("/b.ico"), icons->text);
  // Every change once: "icons", then "icons later".
  EXPECT_EQ(2, client->Count("Title"));
  CloseTestBrowser(client, browser);
  EXPECT_TRUE(client->AllOnExpectedThread());
}

// The second argument of WaitForLoadEnd is a running total for the client: 2 is the second page, 3
// the way back and 4 the reload. A navigation added in between shifts the numbers after it.
TEST(BrowserTest, NavigationHistoryAndReload) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/plain.html"));
  ASSERT_TRUE(WaitForLoadEnd(*client)) << client->Describe();
  // The page's empty first document is no history of the application's.
  ASSERT_TRUE(PumpUntil([&] { return client->Count("LoadingState") >= 2; }));
  EXPECT_FALSE(browser->CanGoBack());
  browser->GetMainFrame()->LoadURL(TestServer::Get().Url("/opaque.html"));
  ASSERT_TRUE(WaitForLoadEnd(*client, 2)) << client->Describe();
  // Polled, since the history state may reach the browser object later than the load event.
  ASSERT_TRUE(PumpUntil([&] { return browser->CanGoBack(); }));
  browser->GoBack();
  ASSERT_TRUE(WaitForLoadEnd(*client, 3)) << client->Describe();
  // Going back must load the first page again, with an OnLoadEnd of its own.
  EXPECT_EQ(TestServer::Get().Url("/plain.html"), client->Last("LoadEnd")->text) << client->Describe();
  browser->ReloadIgnoreCache();
  ASSERT_TRUE(WaitForLoadEnd(*client, 4)) << client->Describe();
  EXPECT_EQ(200, client->Last("LoadEnd")->code);
  CloseTestBrowser(client, browser);
}

}  // namespace
}  // namespace cef_tests
