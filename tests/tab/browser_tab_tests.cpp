// The tab before it has a browser (these tests run no engine: CEF makes no
// browser), and its close posted from another thread.

#include <gtest/gtest.h>

#include <thread>

#include "support/cef_threads.h"
#include "support/message_pump.h"
#include "tab/browser_tab_impl.h"
#include "tests/parent/test_parent.h"

namespace tab_tests {
namespace {

// No browser comes of a handle that is no window, nor of a window while
// CEF makes no browser; every operation then does nothing but keep the
// rectangle.
TEST(BrowserTab, WithoutABrowserOperationsDoNothingButKeepTheRectangle) {
  testing_support::CefThreads threads;
  test_parent::TestParent parent;
  const HWND notAWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0));
  for (HWND handle : {static_cast<HWND>(nullptr), notAWindow, parent.Window()}) {
    CefRefPtr<CBrowserTab> tab = new CBrowserTabImpl(7);
    tab->SetRect(10, 20, 800, 600);
    tab->CreateBrowser(handle, "http://127.0.0.1/ignored", true, RECT{10, 20, 810, 620});
    EXPECT_EQ(nullptr, tab->GetBrowser().get());
    tab->LoadUrl("http://127.0.0.1/");
    tab->Reload(true);
    tab->NotifyMoveStarted();
    tab->NotifyMoveOrResizeStarted();
    tab->ShowDevTools();
    tab->HandleInputMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    tab->CloseBrowser();
    tab->SetRect(-1, -2, 0, -4);
    EXPECT_EQ(CefRect(-1, -2, 0, -4), *tab->GetRect());
    EXPECT_EQ(nullptr, tab->GetBrowser().get());
  }
}

// The close posted from another thread keeps the tab alive until it has
// run on the UI thread.
TEST(BrowserTab, ACloseFromAnotherThreadHoldsTheTabUntilItRuns) {
  testing_support::CefThreads threads;
  CefRefPtr<CBrowserTab> tab = new CBrowserTabImpl(7);
  std::thread([&] { tab->CloseBrowser(); }).join();
  EXPECT_FALSE(tab->HasOneRef());
  EXPECT_TRUE(testing_support::PumpUntil([&] { return tab->HasOneRef(); }, 5000));
}

}  // namespace
}  // namespace tab_tests
