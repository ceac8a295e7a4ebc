// Windowed browsers: a child window of the given parent showing the page,
// taking its own input, following its size, and ending with the browser
// (or ending it when destroyed).

#include <windows.h>

#include <gtest/gtest.h>

#include "support/engine_session.h"
#include "support/near_colour.h"
#include "support/screen_capture.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::NearColour;
using testing_support::ScreenCapture;
using testing_support::TestServer;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// A visible top-level window of the test's thread, destroyed at the end.
class ParentWindow {
 public:
  ParentWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"WindowedTestParent";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              50, 50, 700, 500, nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  ~ParentWindow() {
    if (IsWindow(window_)) DestroyWindow(window_);
  }
  HWND Get() const { return window_; }

 private:
  HWND window_;
};

class WindowedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedEngine();
    client_ = new TestClient();
    CefWindowInfo info;
    info.SetAsChild(parent_.Get(), RECT{20, 30, 320, 230});
    browser_ = CefBrowserHost::CreateBrowserSync(info, client_.get(), TestServer::Get().Url("/windowed.html"),
                                                 CefBrowserSettings(), nullptr);
    ASSERT_TRUE(browser_);
    window_ = browser_->GetHost()->GetWindowHandle();
    view_ = GetWindow(window_, GW_CHILD);
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
  }
  void TearDown() override {
    CloseTestBrowser(client_, browser_);
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }
  // Waits until the screen shows about `argb` at a client position of the
  // parent (opaque pages come as JPEG: a few levels off).
  bool WaitForScreen(int x, int y, uint32_t argb) {
    return PumpUntil([&] { return NearColour(ScreenCapture::Of(parent_.Get()).At(x, y), argb, 8); });
  }
  void ClickView(int x, int y) {
    PostMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(view_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  ParentWindow parent_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
  HWND window_ = nullptr;
  HWND view_ = nullptr;
};

TEST_F(WindowedTest, TheBrowsersOwnChildWindowShowsThePage) {
  EXPECT_FALSE(browser_->GetHost()->IsWindowRenderingDisabled());
  EXPECT_EQ(parent_.Get(), GetParent(window_));
  EXPECT_TRUE(IsWindowVisible(window_));
  ASSERT_TRUE(view_);
  RECT place;
  GetWindowRect(window_, &place);
  MapWindowPoints(nullptr, parent_.Get(), reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(20, place.left);
  EXPECT_EQ(30, place.top);
  EXPECT_EQ(300, place.right - place.left);
  EXPECT_EQ(200, place.bottom - place.top);
  // The page's halves, at the window's place in the parent.
  EXPECT_TRUE(WaitForScreen(20 + 75, 30 + 150, kRed));
  EXPECT_TRUE(WaitForScreen(20 + 225, 30 + 150, kBlue));
  // The application's render handler is not used.
  EXPECT_EQ(0, client_->paints);
}

TEST_F(WindowedTest, TheWindowsOwnMouseAndKeysReachThePage) {
  ClickView(225, 150);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "clicked 1"; })) << client_->title;
  EXPECT_EQ(view_, GetFocus());
  ClickView(50, 20);
  for (char c : std::string("ok")) {
    PostMessageW(view_, WM_KEYDOWN, toupper(c), 1);
    PostMessageW(view_, WM_CHAR, c, 1);
    PostMessageW(view_, WM_KEYUP, toupper(c), 0xC0000001);
  }
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "v:ok"; })) << client_->title;
}

TEST_F(WindowedTest, MovingAndSizingTheWindowReflowsThePage) {
  ASSERT_TRUE(WaitForScreen(20 + 225, 30 + 150, kBlue));
  SetWindowPos(window_, nullptr, 10, 10, 400, 300, SWP_NOZORDER);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "size 400x300"; })) << client_->title;
  RECT view;
  GetClientRect(view_, &view);
  EXPECT_EQ(400, view.right);
  EXPECT_EQ(300, view.bottom);
  // The right half now starts at 200 of the view.
  EXPECT_TRUE(WaitForScreen(10 + 250, 10 + 250, kBlue));
  EXPECT_TRUE(WaitForScreen(10 + 150, 10 + 250, kRed));
}

TEST_F(WindowedTest, ClosingTheBrowserDestroysItsWindow) {
  browser_->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("BeforeClose") == 1; }));
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_FALSE(IsWindow(view_));
  browser_ = nullptr;
}

TEST_F(WindowedTest, DestroyingTheParentEndsTheBrowser) {
  DestroyWindow(parent_.Get());
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("BeforeClose") == 1; })) << client_->Describe();
  EXPECT_FALSE(IsWindow(window_));
  browser_ = nullptr;
}

}  // namespace
}  // namespace cef_tests
