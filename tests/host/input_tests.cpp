// The parent's forwarded window messages become input in the page.

#include <windows.h>

#include <gtest/gtest.h>

#include "support/test_server.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

// The view lies at (10, 20) of the parent's client area: forwarded mouse
// positions are client positions, the host subtracts the origin.
constexpr int kViewX = 10, kViewY = 20, kWidth = 400, kHeight = 300;

LPARAM At(int viewX, int viewY) { return MAKELPARAM(kViewX + viewX, kViewY + viewY); }

class Input : public SharedHost {
 protected:
  static void SetUpTestSuite() {
    SharedHost::SetUpTestSuite();
    // The wheel is taken only over the parent's window.
    host_->Parent().Show();
  }

  void Open(int32_t id, const std::string& page) {
    ASSERT_TRUE(host_->CreateBrowser(id, kViewX, kViewY, kWidth, kHeight));
    ASSERT_TRUE(host_->Load(id, TestServer::Get().Url(page)));
  }
  void Click(int32_t id, int viewX, int viewY) {
    host_->Input(id, WM_LBUTTONDOWN, MK_LBUTTON, At(viewX, viewY));
    host_->Input(id, WM_LBUTTONUP, 0, At(viewX, viewY));
  }
  void Type(int32_t id, char c) {
    const WPARAM key = static_cast<WPARAM>(toupper(c));
    host_->Input(id, WM_KEYDOWN, key, 0x00000001);
    host_->Input(id, WM_CHAR, static_cast<WPARAM>(c), 0x00000001);
    host_->Input(id, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
  }
};

TEST_F(Input, AForwardedClickPressesThePagesButton) {
  Open(21, "/input.html");
  Click(21, 100, 100);  // inside the button at (50, 50, 200, 100) of the view
  EXPECT_TRUE(host_->WaitForTitle(21, "clicked 1"));
  EXPECT_TRUE(host_->WaitForPixel(21, 350, 280, kWidth, 0xFF00FF00));
  // Outside the button nothing happens; a second click on it counts.
  Click(21, 300, 100);
  Click(21, 60, 60);
  EXPECT_TRUE(host_->WaitForTitle(21, "clicked 2"));
}

TEST_F(Input, ForwardedKeysTypeIntoTheFocusedField) {
  Open(22, "/input.html");
  Click(22, 100, 220);  // into the text field at (50, 200, 200, 40)
  for (char c : std::string("hi")) Type(22, c);
  EXPECT_TRUE(host_->WaitForTitle(22, "text hi"));
}

TEST_F(Input, TheWheelOverTheParentScrollsThePage) {
  Open(23, "/scroll.html");
  POINT screen{kViewX + 100, kViewY + 100};
  ClientToScreen(host_->Parent().Window(), &screen);
  const WPARAM down = static_cast<WPARAM>(static_cast<uint16_t>(-WHEEL_DELTA)) << 16;
  host_->Input(23, WM_MOUSEWHEEL, down, MAKELPARAM(screen.x, screen.y));
  EXPECT_TRUE(host_->Parent().WaitFor(NTF_TITLE_CHANGED, 10000, [](const Received& r) {
    return r.Record().browserId == 23 && r.Text().starts_with("scroll ") && r.Text() != "scroll 0";
  }));
}

}  // namespace
