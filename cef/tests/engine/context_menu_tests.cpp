// Context menus: a right click that the page does not cancel calls
// OnBeforeContextMenu on TID_UI with the default model for what was
// clicked; what the handler leaves is shown as a popup whose chosen
// command runs.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/browser_input.h"
#include "support/clipboard_text.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

using Commands = std::vector<int>;
// Compared as a whole list, so the order counts. The 0 between the groups takes up a place in the
// list, and Choose counts it as a row like the others.
const Commands kPageMenu = {MENU_ID_BACK, MENU_ID_FORWARD, 0, MENU_ID_RELOAD};
const Commands kEditableMenu = {MENU_ID_UNDO,  MENU_ID_REDO,   0, MENU_ID_CUT, MENU_ID_COPY,
                                MENU_ID_PASTE, MENU_ID_DELETE, 0, MENU_ID_SELECT_ALL};

// Gives each test a fresh browser on menu.html, so the client's event counts start from nothing
// and a test can wait for "the first" dismissal or menu by number.
class ContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = new TestClient();
    browser_ = CreateTestBrowser(client_, TestServer::Get().Url("/menu.html"));
    ASSERT_TRUE(WaitForLoadEnd(*client_)) << client_->Describe();
    // Input is sent only after a paint and after the page's script has set its title. The word
    // "navigate" tells this first load from a later one, which ends in "reload".
    ASSERT_TRUE(PumpUntil([&] { return client_->paints > 0 && client_->title == "loaded navigate"; }))
        << client_->Describe();
  }
  void TearDown() override {
    CloseTestBrowser(client_, browser_);
    EXPECT_TRUE(client_->AllOnExpectedThread()) << client_->Describe();
  }

  // A right click at (x, y); true once OnBeforeContextMenu has been called
  // for it.
  bool RightClick(int x, int y) {
    // Counted before the click, so a menu opened earlier in the same test cannot satisfy the wait.
    const int menus = client_->Count("BeforeMenu");
    Click(browser_, x, y, MBT_RIGHT);
    return PumpUntil([&] { return client_->Count("BeforeMenu") > menus; });
  }
  bool WaitForMenu() {
    // Both conditions are needed before Choose: it aims at popupRect, and the paint shows that the
    // popup has content.
    return PumpUntil([&] { return client_->popupShown && client_->popupPaints > 0; });
  }
  // Chooses the menu's item of `command` with the pointer.
  void Choose(int command) {
    // The row's place is worked out from the popup's rectangle and the number of items, as if all
    // rows were equally high. Say the page menu is 82 high: 4 rows give (82 - 2) / 4 = 20 a row,
    // Reload is row 3, and the click lands at menu.y + 1 + 60 + 10 = menu.y + 71, the middle of
    // the last row.
    const CefRect& menu = client_->popupRect;
    // An item added by the handler is not part of menuCommands here, so it is counted as one more
    // row.
    const int rows = static_cast<int>(client_->menuCommands.size()) + (client_->addMenuCommand ? 1 : 0);
    // A command that is not in the list gives the index after the last one, which is the row of
    // the added item.
    const int row = static_cast<int>(std::find(client_->menuCommands.begin(), client_->menuCommands.end(), command) -
                                     client_->menuCommands.begin());
    // The 2 takes off one pixel at the top and one at the bottom; the top one is added back in y.
    const int rowHeight = (menu.height - 2) / rows;
    const int x = menu.x + menu.width / 2, y = menu.y + 1 + row * rowHeight + rowHeight / 2;
    // The pointer moves onto the row before the press, as a real mouse does.
    browser_->GetHost()->SendMouseMoveEvent(At(x, y), false);
    Click(browser_, x, y);
  }
  // Selects the text of the source field (10, 10, 200 x 24) with keys.
  void SelectSource() {
    // y = 22 is the middle of the field, 10 + 24 / 2.
    Click(browser_, 100, 22);
    PressKey(browser_, 'A', EVENTFLAG_CONTROL_DOWN);
    // The page reports the selection in its title: 0 to 11 covers the 11 characters of "hello
    // world".
    ASSERT_TRUE(PumpUntil([&] { return client_->title == "sel 0-11"; })) << client_->title;
  }

  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(ContextMenuTest, ThePagesMenuHasTheDefaultItemsAndIsShownWhereItWasOpened) {
  ASSERT_TRUE(RightClick(150, 200));
  EXPECT_EQ(CM_TYPEFLAG_PAGE, client_->menuTypeFlags);
  EXPECT_EQ(kPageMenu, client_->menuCommands);
  EXPECT_EQ(CefPoint(150, 200), client_->menuPoint);
  EXPECT_TRUE(client_->Last("BeforeMenu")->mainFrame);
  ASSERT_TRUE(WaitForMenu());
  // The popup's top left corner is the clicked point itself.
  EXPECT_EQ(150, client_->popupRect.x);
  EXPECT_EQ(200, client_->popupRect.y);
  // Reload runs: OnContextMenuCommand first, then the layer's own command.
  Choose(MENU_ID_RELOAD);
  // The command's effects are checked after the dismissal, when the menu has finished with the
  // choice.
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("MenuDismissed") == 1; })) << client_->Describe();
  EXPECT_EQ(MENU_ID_RELOAD, client_->Last("MenuCommand")->code);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "loaded reload"; })) << client_->title;
  EXPECT_FALSE(client_->popupShown);
}

TEST_F(ContextMenuTest, ALinkOrAnEditableFieldWithASelectionSaySo) {
  ASSERT_TRUE(RightClick(30, 120));
  EXPECT_EQ(CM_TYPEFLAG_PAGE | CM_TYPEFLAG_LINK, client_->menuTypeFlags);
  EXPECT_EQ(TestServer::Get().Url("/plain.html"), client_->menuLinkUrl);
  // The link's menu is closed first, and the wait takes in both the dismissal and the hidden
  // popup, so that the next clicks go to the page and not to an open menu.
  PressKey(browser_, VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("MenuDismissed") == 1 && !client_->popupShown; }))
      << client_->Describe();
  // Selected before the right click, which has to keep the selection for the flags and text below.
  SelectSource();
  ASSERT_TRUE(RightClick(100, 22));
  EXPECT_EQ(CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE | CM_TYPEFLAG_SELECTION, client_->menuTypeFlags);
  EXPECT_EQ("hello world", client_->menuSelection);
  // Items that cannot run now are still in the model; the edit flags say which of them can.
  EXPECT_EQ(kEditableMenu, client_->menuCommands);
  EXPECT_TRUE(client_->menuEditFlags & CM_EDITFLAG_CAN_COPY);
  EXPECT_TRUE(client_->menuEditFlags & CM_EDITFLAG_CAN_CUT);
  // Nothing has been undone in the field, so there is nothing to redo.
  EXPECT_FALSE(client_->menuEditFlags & CM_EDITFLAG_CAN_REDO);
}

TEST_F(ContextMenuTest, CopyAndPasteGoThroughTheSystemClipboard) {
  SelectSource();
  ASSERT_TRUE(RightClick(100, 22));
  ASSERT_TRUE(WaitForMenu());
  Choose(MENU_ID_COPY);
  // The copy reaches the clipboard some time after the click, hence the polling.
  ASSERT_TRUE(PumpUntil([&] { return ClipboardText() == L"hello world"; }));
  // The popup must be gone before the next click, or that click could land on it.
  ASSERT_TRUE(PumpUntil([&] { return !client_->popupShown; }));
  // What another program put there is pasted, into the empty field, with
  // the keyboard: arrows and Enter.
  ASSERT_TRUE(PutOnClipboard(L"from elsewhere"));
  // Puts the focus and caret into the empty field before its menu is opened.
  Click(browser_, 100, 72);
  ASSERT_TRUE(RightClick(100, 72));
  EXPECT_TRUE(client_->menuEditFlags & CM_EDITFLAG_CAN_PASTE);
  ASSERT_TRUE(WaitForMenu());
  for (int i = 0; i < 3; ++i) PressKey(browser_, VK_DOWN);  // Undo and Redo are disabled: Cut, Copy, Paste
  PressKey(browser_, VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "target from elsewhere"; })) << client_->title;
  EXPECT_EQ(MENU_ID_PASTE, client_->Last("MenuCommand")->code);
}

TEST_F(ContextMenuTest, CopyOfAPageThatCancelsItLeavesTheClipboard) {
  // A known text makes an unwanted write visible at the end.
  ASSERT_TRUE(PutOnClipboard(L"before"));
  Click(browser_, 100, 162);
  PressKey(browser_, 'A', EVENTFLAG_CONTROL_DOWN);
  ASSERT_TRUE(RightClick(100, 162));
  EXPECT_EQ("guarded", client_->menuSelection);
  ASSERT_TRUE(WaitForMenu());
  Choose(MENU_ID_COPY);
  ASSERT_TRUE(PumpUntil([&] { return client_->title == "copy cancelled"; })) << client_->title;
  // The title shows that the page saw the copy; a write to the clipboard could still follow it, so
  // 300 ms pass before the check.
  PumpFor(300);
  EXPECT_EQ(L"before", ClipboardText());
}

TEST_F(ContextMenuTest, SelectAllSelectsTheFieldsText) {
  Click(browser_, 100, 22);
  ASSERT_TRUE(RightClick(100, 22));
  ASSERT_TRUE(WaitForMenu());
  Choose(MENU_ID_SELECT_ALL);
  EXPECT_TRUE(PumpUntil([&] { return client_->title == "sel 0-11"; })) << client_->title;
}

TEST_F(ContextMenuTest, AnEmptiedModelShowsNothingAndAnAddedItemGoesToTheHandler) {
  // The handler is still asked, and the dismissal still reported, although no popup comes up.
  client_->clearMenus = true;
  ASSERT_TRUE(RightClick(150, 200));
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("MenuDismissed") == 1; }));
  PumpFor(300);
  EXPECT_EQ(0, client_->Count("PopupShow"));
  // The handler's own item, handled by the handler.
  client_->addMenuCommand = MENU_ID_USER_FIRST + 7;
  client_->handleMenuCommands = true;
  ASSERT_TRUE(RightClick(150, 200));
  ASSERT_TRUE(WaitForMenu());
  // Emptied for the arithmetic in Choose: 0 commands plus the added one make 1 row, and searching
  // an empty list gives row 0.
  client_->menuCommands = {};
  Choose(0);  // the only row
  // The count goes on from the first menu's dismissal, so this one is the second.
  ASSERT_TRUE(PumpUntil([&] { return client_->Count("MenuDismissed") == 2; })) << client_->Describe();
  EXPECT_EQ(MENU_ID_USER_FIRST + 7, client_->Last("MenuCommand")->code);
}

TEST_F(ContextMenuTest, APageThatCancelsTheEventGetsNoMenu) {
  // Sent with Click and not RightClick, which would wait for a menu that must not come.
  Click(browser_, 350, 50, MBT_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return client_->title == "prevented"; }));
  // The cancelled event leaves nothing to wait for, so half a second goes by before the absence is
  // checked.
  PumpFor(500);
  EXPECT_EQ(0, client_->Count("BeforeMenu"));
}

}  // namespace
}  // namespace cef_tests
