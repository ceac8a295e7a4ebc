// Windows that pages open: OnBeforePopup on TID_IO, cancelled popups that
// never load and leave their opener running, and allowed ones that become
// browsers of their own with the engine's own page (its opener kept).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/context/runtime_context.h"
#include "support/browser_input.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

int LoadsOf(const std::string& what) {
  const std::string requests = TestServer::Get().Requests();
  int count = 0;
  for (size_t at = requests.find(what); at != std::string::npos; at = requests.find(what, at + 1)) ++count;
  return count;
}

// The count of popup-press.html's timer, from its title ("tick 12 ...").
int Ticks(const std::string& title) { return title.rfind("tick ", 0) == 0 ? atoi(title.c_str() + 5) : -1; }

class PopupTest : public ::testing::Test {
 protected:
  void Open(const std::string& path) {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url(path));
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
    ASSERT_TRUE(PumpUntil([&] { return client_->paints > 0; }));
  }
  void TearDown() override {
    // Popups that were allowed share the client; they close too.
    for (auto& browser : client_->browsers) CloseTestBrowser(client_, browser);
    client_->browsers.clear();
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }
  // The opener's timer goes on: its title counts `more` ticks further
  // and it paints meanwhile.
  void ExpectOpenerRuns(int more) {
    ASSERT_TRUE(PumpUntil([&] { return Ticks(client_->title) > 0; })) << client_->title;
    const int from = Ticks(client_->title);
    const int id = browser_->GetIdentifier();
    const int paintsBefore = client_->paintsOf[id];
    EXPECT_TRUE(PumpUntil([&] { return Ticks(client_->title) >= from + more; })) << client_->title;
    // The page changes at every tick: a frame at least every other one, and
    // not the view's screenshot that stands in when the page paints
    // nothing for seconds.
    EXPECT_TRUE(PumpUntil([&] { return client_->paintsOf[id] >= paintsBefore + more / 2; }, 3000))
        << client_->paintsOf[id] - paintsBefore;
  }

  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(PopupTest, ACancelledPopupNeverLoads) {
  Open("/popup.html");
  const int targetsBefore = LoadsOf("popup-target"), scriptsBefore = LoadsOf("popup-script-ran");
  Click(browser_, 50, 25);   // a link with target=_blank
  Click(browser_, 50, 125);  // window.open with a size
  ASSERT_TRUE(PumpUntil([&] { return client_->Popups().size() == 2; })) << client_->Popups().size();
  const auto popups = client_->Popups();
  EXPECT_EQ(TestServer::Get().Url("/popup-target.html?by=link"), popups[0].text);
  EXPECT_EQ(WOD_NEW_FOREGROUND_TAB, popups[0].code);
  EXPECT_EQ(TestServer::Get().Url("/popup-target.html?by=script"), popups[1].text);
  EXPECT_EQ(WOD_NEW_POPUP, popups[1].code);
  for (const auto& popup : popups) {
    EXPECT_TRUE(popup.onExpectedThread) << "OnBeforePopup runs on TID_IO";
    EXPECT_TRUE(popup.mainFrame);
    EXPECT_TRUE(popup.userGesture);
  }
  PumpFor(1000);
  EXPECT_EQ(targetsBefore, LoadsOf("popup-target")) << TestServer::Get().Requests();
  EXPECT_EQ(scriptsBefore, LoadsOf("popup-script-ran"));
  EXPECT_EQ(1, client_->Count("AfterCreated"));
  EXPECT_EQ("popup", client_->title);
}

TEST_F(PopupTest, ACancelledWindowOpenInAPressLeavesTheOpenerRunningWithAClosedWindow) {
  Open("/popup-press.html");
  ASSERT_TRUE(PumpUntil([&] { return Ticks(client_->title) > 2; })) << client_->title;
  const int childLoads = LoadsOf("popup-child");
  Click(browser_, 50, 50);
  ASSERT_TRUE(PumpUntil([&] { return client_->Popups().size() == 1; }));
  const Event popup = client_->Popups()[0];
  EXPECT_EQ(TestServer::Get().Url("/popup-child.html"), popup.text);
  EXPECT_EQ(WOD_NEW_FOREGROUND_TAB, popup.code);
  EXPECT_TRUE(popup.userGesture);
  EXPECT_TRUE(popup.onExpectedThread);
  // window.open gave a window, and that window is closed.
  EXPECT_TRUE(PumpUntil([&] { return client_->title.find(" closed") != std::string::npos; })) << client_->title;
  ExpectOpenerRuns(10);
  EXPECT_EQ(1u, client_->Popups().size());
  EXPECT_EQ(childLoads, LoadsOf("popup-child"));
  EXPECT_EQ(1, client_->Count("AfterCreated"));
}

TEST_F(PopupTest, AnAllowedPopupIsABrowserOfItsOwnAndAWindowOfItsOwnKeepsItsOpener) {
  const struct {
    bool windowed;
    const char* features;
    // A window of its own is the engine's page with its opener; a tab
    // beside the opener becomes a page of its own on the URL.
    bool keepsOpener;
  } cases[] = {{false, "popup", true}, {true, "popup", true}, {false, "", false}};
  // The headless shell has no tabs: every page it opens is a window of its
  // own, which keeps its opener.
  SharedEngine();
  const bool tabs = cef_runtime::RuntimeContext::Get()->KindOfEngine() == cef_runtime::EngineKind::kBrowser;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.windowed ? "windowed" : "windowless") + " features=" + c.features);
    Open(std::string("/popup-press.html?features=") + c.features);
    client_->cancelPopups = false;
    client_->windowedPopups = c.windowed;
    ASSERT_TRUE(PumpUntil([&] { return Ticks(client_->title) > 2; })) << client_->title;
    Click(browser_, 50, 50);
    ASSERT_TRUE(PumpUntil([&] { return client_->Count("AfterCreated") == 2; })) << client_->Describe();
    ASSERT_EQ(2u, client_->browsers.size());
    CefRefPtr<CefBrowser> popup = client_->browsers[1];
    EXPECT_TRUE(popup->IsPopup());
    EXPECT_FALSE(popup->IsSame(browser_));
    EXPECT_EQ(!c.windowed, popup->GetHost()->IsWindowRenderingDisabled());
    if (c.windowed) {
      EXPECT_TRUE(IsWindow(popup->GetHost()->GetWindowHandle()));
    }
    // Its own frames: its main frame on the URL and the child's iframe
    // (known as soon as the engine tells, before TID_UI hears of the main
    // frame's commit).
    const std::string childUrl = TestServer::Get().Url("/popup-child.html");
    EXPECT_TRUE(PumpUntil([&] { return popup->GetFrameCount() == 2 && popup->GetMainFrame()->GetURL() == childUrl; }))
        << popup->GetFrameCount() << " frames, the main one on " << popup->GetMainFrame()->GetURL().ToString();
    EXPECT_NE(browser_->GetMainFrame()->GetIdentifier(), popup->GetMainFrame()->GetIdentifier());
    if (c.keepsOpener || !tabs) {
      // The child reached its opener through window.opener, and the window
      // that window.open gave is open.
      EXPECT_TRUE(PumpUntil([&] { return client_->title.find(" open heard child") != std::string::npos; }))
          << client_->title;
    } else {
      EXPECT_TRUE(PumpUntil([&] { return client_->title.find(" closed") != std::string::npos; })) << client_->title;
    }
    ExpectOpenerRuns(10);
    TearDown();
  }
}

}  // namespace
}  // namespace cef_tests
