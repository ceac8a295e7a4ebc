// Input into windowless browsers: clicks, typed text, the wheel, cursors,
// key handlers and external schemes.

#include <gtest/gtest.h>

#include <string>

#include "support/browser_input.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;
using testing_support::UnusedPort;

class InputTest : public ::testing::Test {
 protected:
  void Open(const std::string& path) {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url(path));
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
    ASSERT_TRUE(PumpUntil([&] { return client_->paints > 0; }));
  }
  void TearDown() override {
    CloseTestBrowser(client_, browser_);
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }

  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(InputTest, AClickReachesThePage) {
  Open("/input.html");
  Click(browser_, 50, 115);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "clicked"; })) << client_->title;
}

TEST_F(InputTest, TypedTextReachesTheFocusedInput) {
  Open("/input.html");
  Click(browser_, 50, 15);
  browser_->GetHost()->SendFocusEvent(true);
  Type(browser_, "Hi");
  ASSERT_TRUE(PumpUntil([&] { return client_->title == "v:Hi"; })) << client_->title;
  CefKeyEvent backspace;
  backspace.type = KEYEVENT_RAWKEYDOWN;
  backspace.windows_key_code = VK_BACK;
  browser_->GetHost()->SendKeyEvent(backspace);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "v:H"; })) << client_->title;
  // Every key event went through OnPreKeyEvent and then OnKeyEvent.
  EXPECT_TRUE(PumpUntil([&] { return client_->Count("Key") == 7; })) << client_->Count("Key");
  EXPECT_EQ(7, client_->Count("PreKey"));
}

TEST_F(InputTest, AKeyThatOnPreKeyEventHandlesNeverReachesThePage) {
  Open("/input.html");
  Click(browser_, 50, 15);
  client_->swallowKeyCode = 'x';
  Type(browser_, "axb");
  ASSERT_TRUE(PumpUntil([&] { return client_->title == "v:ab"; })) << client_->title;
  // Only the swallowed one is missing (OnKeyEvent follows the engine's
  // answer, which may come after the page has changed).
  EXPECT_TRUE(PumpUntil([&] { return client_->Count("Key") == client_->Count("PreKey") - 1; }))
      << client_->Count("Key") << " of " << client_->Count("PreKey");
}

// Moves sent while the engine has yet to answer one are coalesced into the
// newest; each press, release and key still reaches the page in the order
// sent, after the last move sent before it. The test's thread is TID_UI, so
// no reply is taken while a burst is sent: the engine is behind for all of
// it.
TEST_F(InputTest, MovesAreCoalescedWhileTheEngineIsBehindButNothingElse) {
  Open("/moves.html");
  CefRefPtr<CefBrowserHost> host = browser_->GetHost();
  host->SendFocusEvent(true);
  constexpr int kBurst = 100;
  auto burst = [&](int y, uint32_t modifiers) {
    for (int x = 1; x <= kBurst; ++x) host->SendMouseMoveEvent(At(x, y, modifiers), false);
  };
  burst(20, 0);
  host->SendMouseClickEvent(At(kBurst, 20, EVENTFLAG_LEFT_MOUSE_BUTTON), MBT_LEFT, false, 1);
  burst(40, EVENTFLAG_LEFT_MOUSE_BUTTON);
  host->SendMouseClickEvent(At(kBurst, 40), MBT_LEFT, true, 1);
  burst(60, 0);
  PressKey(browser_, 'A');
  burst(80, 0);
  const std::string last = std::to_string(kBurst) + ",80 | ";
  ASSERT_TRUE(PumpUntil([&] { return client_->title.starts_with(last); })) << client_->title;
  const std::string& title = client_->title;
  EXPECT_EQ(last + "mousedown:100,20@100,20 mouseup:100,40@100,40 keydown:a@100,60 keyup:a@100,60",
            title.substr(0, title.rfind(" | ")))
      << title;
  // Sent one by one, all 400 would have arrived.
  EXPECT_LT(std::stoi(title.substr(title.rfind(" | ") + 3)), kBurst);
}

TEST_F(InputTest, TheWheelScrollsThePage) {
  Open("/scroll.html");
  browser_->GetHost()->SendMouseMoveEvent(At(100, 100), false);
  browser_->GetHost()->SendMouseWheelEvent(At(100, 100), 0, -120);
  ASSERT_TRUE(PumpUntil([&] { return client_->title.rfind("scroll:", 0) == 0 && client_->title != "scroll:0"; }))
      << client_->title;
  EXPECT_TRUE(PumpUntil([&] { return client_->scrollY > 0; }));
  browser_->GetHost()->SendMouseWheelEvent(At(100, 100), 0, 120 * 10);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "scroll:0"; })) << client_->title;
}

TEST_F(InputTest, TheCursorFollowsWhatIsUnderTheMouse) {
  Open("/input.html");
  struct Case {
    int x, y;
    cef_cursor_type_t type;
  } cases[] = {{50, 215, CT_HAND}, {20, 252, CT_IBEAM}, {250, 120, CT_MOVE}, {350, 290, CT_POINTER},
               {50, 15, CT_IBEAM}};
  for (const auto& c : cases) {
    browser_->GetHost()->SendMouseMoveEvent(At(c.x, c.y), false);
    EXPECT_TRUE(PumpUntil([&] { return client_->Last("Cursor") && client_->Last("Cursor")->code == c.type; }))
        << c.x << "," << c.y << ": " << (client_->Last("Cursor") ? client_->Last("Cursor")->code : -1);
  }
  EXPECT_EQ("handle", client_->Last("Cursor")->text);
}

TEST_F(InputTest, AnExternalSchemeGoesToOnProtocolExecution) {
  Open("/external.html");
  Click(browser_, 50, 25);
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("Protocol") > 0; }));
  EXPECT_EQ("myapp-launch://start?x=1", client_->Last("Protocol")->text);
  // The page stays.
  PumpFor(300);
  EXPECT_EQ(TestServer::Get().Url("/external.html"), browser_->GetMainFrame()->GetURL().ToString());
}

}  // namespace
}  // namespace cef_tests
