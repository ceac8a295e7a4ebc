// Browser events that reach the parent: titles, cursors and popups.

#include <windows.h>

#include <gtest/gtest.h>

#include "include/internal/cef_types.h"
#include "support/test_server.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

// Each test creates a browser under an id of its own, loads a page from the test server and waits
// for records carrying that id, so another test's browser cannot satisfy the wait.
class Events : public SharedHost {};

// Text reaches the parent in the host thread's ANSI code page.
std::string Ansi(const std::wstring& text) {
  char bytes[256] = "";
  // Length -1 converts the terminator too, so the buffer can be returned as a C string. Characters
  // the code page lacks become its default character: under 1252, U+00E9 is byte E9 and U+4E2D
  // turns into "?".
  WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, bytes, sizeof(bytes), nullptr, nullptr);
  return bytes;
}

TEST_F(Events, TitleChangesReachTheParent) {
  ASSERT_TRUE(host_->CreateBrowser(41, 0, 0, 300, 200));
  ASSERT_TRUE(host_->Load(41, TestServer::Get().Url("/titles.html")));
  EXPECT_TRUE(host_->WaitForTitle(41, "first title"));
  EXPECT_TRUE(host_->WaitForTitle(41, Ansi(L"second title \u00e9\u4e2d")));
}

TEST_F(Events, TheCursorOverALinkIsTheHand) {
  ASSERT_TRUE(host_->CreateBrowser(42, 0, 0, 400, 300));
  ASSERT_TRUE(host_->Load(42, TestServer::Get().Url("/link.html")));
  auto cursor = [&](int32_t type) {
    return host_->Parent().WaitFor(NTF_CURSOR_CHANGED, 10000, [&](const Received& r) {
      return r.Record().browserId == 42 && r.Record().param1 == type;
    });
  };
  host_->Input(42, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  // Seeing the hand before the next move proves the link was hit, not skipped over.
  EXPECT_TRUE(cursor(CT_HAND));
  host_->Input(42, WM_MOUSEMOVE, 0, MAKELPARAM(350, 250));  // off the link
  EXPECT_TRUE(cursor(CT_POINTER));
}

TEST_F(Events, APageOpeningAWindowIsReportedAndGetsNone) {
  ASSERT_TRUE(host_->CreateBrowser(43, 0, 0, 300, 200));
  ASSERT_TRUE(host_->Load(43, TestServer::Get().Url("/popup.html")));
  host_->Input(43, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  host_->Input(43, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  const std::string target = TestServer::Get().Url("/popup-target.html?opened");
  auto popup = host_->Parent().WaitFor(NTF_POPUP_REQUESTED, 10000, ForBrowser(43));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Text(), target);
  // An absence cannot be waited for, so a wrongly opened window gets half a second to request its
  // page before the server's log is searched.
  Sleep(500);
  EXPECT_EQ(TestServer::Get().Requests().find("/popup-target.html?opened"), std::string::npos);
}

}  // namespace
