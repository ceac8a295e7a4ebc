// The lists of <select> elements: shown as the framework's popups
// (OnPopupShow, OnPopupSize, OnPaint(PET_POPUP)), driven by the pointer and
// keys through the ordinary input calls, a choice firing input and change
// once.

#include <gtest/gtest.h>

#include "support/browser_input.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

// The select of select.html: at (20, 30), 120 x 24, five options, the
// fourth disabled.
constexpr int kSelectX = 20, kSelectY = 30, kSelectWidth = 120, kSelectHeight = 24, kOptions = 5;
constexpr uint32_t kHighlight = 0xFF0078D7;
constexpr uint32_t kBackground = 0xFFFFFFFF;

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url("/select.html"));
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
    ASSERT_TRUE(PumpUntil([&] { return client_->paints > 0; }));
  }
  void TearDown() override {
    CloseTestBrowser(client_, browser_);
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }

  // Opens the list with a click on the select and waits for its image.
  void OpenByClick() {
    const int paints = client_->popupPaints;
    Click(browser_, kSelectX + 10, kSelectY + 10);
    ASSERT_TRUE(PumpUntil([&] { return client_->popupShown && client_->popupPaints > paints; }))
        << client_->Describe();
  }
  bool WaitForPopupClosed() {
    return PumpUntil([&] { return !client_->popupShown; });
  }
  int RowHeight() const { return (client_->popupRect.height - 2) / kOptions; }
  // The view position of the middle of row `row` of the list.
  CefPoint RowCenter(int row) const {
    return CefPoint(client_->popupRect.x + client_->popupRect.width / 2,
                    client_->popupRect.y + 1 + row * RowHeight() + RowHeight() / 2);
  }
  // The colour at the left edge of row `row` of the newest list image.
  uint32_t RowColor(int row) const { return client_->PopupPixel(3, 1 + row * RowHeight() + RowHeight() / 2); }
  // Waits for a repaint of the list with `row` highlighted.
  bool WaitForHighlight(int row) {
    return PumpUntil([&] { return RowColor(row) == kHighlight; });
  }

  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(SelectTest, AClickOpensTheListUnderTheSelectWithTheChosenOptionHighlighted) {
  OpenByClick();
  const CefRect& list = client_->popupRect;
  EXPECT_EQ(kSelectX, list.x);
  EXPECT_EQ(kSelectY + kSelectHeight, list.y);
  EXPECT_GE(list.width, kSelectWidth);
  EXPECT_GT(RowHeight(), 10);
  // The image is the list's own, at its size: alpha opaque, the selected
  // option highlighted and the others on the list's background.
  EXPECT_EQ(list.width, client_->popupWidth);
  EXPECT_EQ(list.height, client_->popupHeight);
  EXPECT_EQ(kHighlight, RowColor(0));
  EXPECT_EQ(kBackground, RowColor(1));
  EXPECT_EQ(1, client_->Count("PopupSize"));
  // The page looks as before: the view's frames never hold the list.
  EXPECT_NE(kHighlight, client_->Pixel(list.x + 3, list.y + RowHeight() / 2));
}

TEST_F(SelectTest, AClickOnTheThirdItemChoosesItAndClosesTheList) {
  OpenByClick();
  const CefPoint third = RowCenter(2);
  browser_->GetHost()->SendMouseMoveEvent(At(third.x, third.y), false);
  EXPECT_TRUE(WaitForHighlight(2));
  Click(browser_, third.x, third.y);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "change gamma 1 1"; })) << client_->title;
  EXPECT_TRUE(WaitForPopupClosed());
  // input and change came once each.
  PumpFor(300);
  EXPECT_EQ("change gamma 1 1", client_->title);
}

TEST_F(SelectTest, KeysMoveOverDisabledItemsAndEnterChooses) {
  OpenByClick();
  PressKey(browser_, VK_DOWN);
  PressKey(browser_, VK_DOWN);
  EXPECT_TRUE(WaitForHighlight(2));
  PressKey(browser_, VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return client_->title == "change gamma 1 1"; })) << client_->title;
  ASSERT_TRUE(WaitForPopupClosed());
  // Alt+Down opens the focused select again; Down skips "delta".
  PressKey(browser_, VK_DOWN, EVENTFLAG_ALT_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return client_->popupShown; }));
  EXPECT_TRUE(WaitForHighlight(2));
  PressKey(browser_, VK_DOWN);
  EXPECT_TRUE(WaitForHighlight(4));
  PressKey(browser_, VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "change epsilon 2 2"; })) << client_->title;
}

TEST_F(SelectTest, TypingALetterFindsTheItemAndEscapeChangesNothing) {
  OpenByClick();
  Type(browser_, "b");
  EXPECT_TRUE(WaitForHighlight(1));
  PressKey(browser_, VK_ESCAPE);
  ASSERT_TRUE(WaitForPopupClosed());
  // Space opens it again; typing and Enter choose.
  PressKey(browser_, VK_SPACE);
  ASSERT_TRUE(PumpUntil([&] { return client_->popupShown; }));
  Type(browser_, "e");
  EXPECT_TRUE(WaitForHighlight(4));
  PressKey(browser_, VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "change epsilon 1 1"; })) << client_->title;
}

TEST_F(SelectTest, APressOutsideTheListClosesItWithoutAChoice) {
  OpenByClick();
  const int paints = client_->paints;
  Click(browser_, 350, 280);
  EXPECT_TRUE(WaitForPopupClosed());
  // The view is painted whole again where the list was.
  EXPECT_TRUE(PumpUntil([&] {
    return client_->paints > paints && client_->dirtyHistory.back().size() == 1 &&
           client_->dirtyHistory.back()[0] == CefRect(0, 0, client_->frameWidth, client_->frameHeight);
  }));
  PumpFor(300);
  EXPECT_EQ("select", client_->title);
}

TEST_F(SelectTest, TheListOfASelectInAFrameOpensUnderItInTheView) {
  // The frame's content starts at (204, 104); its select at (15, 10) of it.
  const int paints = client_->popupPaints;
  Click(browser_, 204 + 15 + 10, 104 + 10 + 8);
  ASSERT_TRUE(PumpUntil([&] { return client_->popupShown && client_->popupPaints > paints; })) << client_->Describe();
  EXPECT_NEAR(204 + 15, client_->popupRect.x, 1);
  EXPECT_GT(client_->popupRect.y, 104 + 10 + 10);
  const int rowHeight = (client_->popupRect.height - 2) / 3;
  Click(browser_, client_->popupRect.x + 10, client_->popupRect.y + 1 + 2 * rowHeight + rowHeight / 2);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "inner three"; })) << client_->title;
}

}  // namespace
}  // namespace cef_tests
