// The layer's popup lists and menu models without an engine: what keys,
// typed letters, the wheel and the pointer do to a list, and the menu
// model's items.

#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/popups/menu_model_impl.h"
#include "runtime/popups/popup_list.h"

namespace cef_runtime {
namespace {

using Outcome = PopupList::Outcome;

// alpha, [group], beta (disabled), gamma, ----, delta, epsilon, eta
PopupList Sample(int highlighted = 0) {
  auto item = [](const wchar_t* label, bool enabled = true) {
    PopupRow row;
    row.label = label;
    row.enabled = enabled;
    return row;
  };
  PopupRow group;
  group.kind = PopupRow::Kind::kGroup;
  group.label = L"group";
  PopupRow separator;
  separator.kind = PopupRow::Kind::kSeparator;
  return PopupList({item(L"alpha"), group, item(L"beta", false), item(L"gamma"), separator, item(L"delta"),
                    item(L"epsilon"), item(L"eta")},
                   highlighted);
}

TEST(PopupListTest, KeysMoveOnlyOverItemsThatCanBeChosen) {
  struct Case {
    int from;
    int key;
    bool alt;
    Outcome outcome;
    int highlighted;
  } cases[] = {
      {0, VK_DOWN, false, Outcome::kChanged, 3},   // past the group and the disabled item
      {3, VK_DOWN, false, Outcome::kChanged, 5},   // past the separator
      {7, VK_DOWN, false, Outcome::kNone, 7},      // the last stays
      {3, VK_UP, false, Outcome::kChanged, 0},
      {0, VK_UP, false, Outcome::kNone, 0},
      {5, VK_HOME, false, Outcome::kChanged, 0},
      {0, VK_END, false, Outcome::kChanged, 7},
      {0, VK_RETURN, false, Outcome::kAccept, 0},
      {3, VK_DOWN, true, Outcome::kAccept, 3},     // Alt+Down closes with the highlighted item
      {3, VK_ESCAPE, false, Outcome::kCancel, 3},
      {3, 'X', false, Outcome::kNone, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key << (c.alt ? " alt" : ""));
    PopupList list = Sample(c.from);
    EXPECT_EQ(c.outcome, list.Key(c.key, c.alt));
    EXPECT_EQ(c.highlighted, list.Highlighted());
  }
}

TEST(PopupListTest, PagesMoveByTheVisibleRowsAndKeepTheHighlightInView) {
  PopupList list = Sample(0);
  list.SetVisibleRows(3);
  EXPECT_EQ(Outcome::kChanged, list.Key(VK_NEXT, false));  // two rows on: the disabled beta, so gamma
  EXPECT_EQ(3, list.Highlighted());
  EXPECT_EQ(1, list.FirstVisible());
  EXPECT_EQ(Outcome::kChanged, list.Key(VK_END, false));
  EXPECT_EQ(5, list.FirstVisible());
  EXPECT_EQ(Outcome::kChanged, list.Key(VK_PRIOR, false));
  EXPECT_EQ(5, list.Highlighted());
  // The wheel scrolls without moving the highlight, within the rows.
  EXPECT_EQ(Outcome::kChanged, list.Scroll(-10));
  EXPECT_EQ(0, list.FirstVisible());
  EXPECT_EQ(Outcome::kNone, list.Scroll(-1));
  EXPECT_EQ(5, list.Highlighted());
}

TEST(PopupListTest, TypingFindsItemsByTheirStartAndTheSameLetterWalksThem) {
  PopupList list = Sample(0);
  EXPECT_EQ(Outcome::kChanged, list.Type(L'e', 1000));
  EXPECT_EQ(6, list.Highlighted());                    // epsilon
  EXPECT_EQ(Outcome::kChanged, list.Type(L'e', 1100));
  EXPECT_EQ(7, list.Highlighted());                    // eta: the next with "e"
  EXPECT_EQ(Outcome::kChanged, list.Type(L'E', 1200));
  EXPECT_EQ(6, list.Highlighted());                    // round again, case ignored
  EXPECT_EQ(Outcome::kChanged, list.Type(L'g', 5000));  // a new search after a pause
  EXPECT_EQ(3, list.Highlighted());
  EXPECT_EQ(Outcome::kNone, list.Type(L'b', 6000));    // beta cannot be chosen
  EXPECT_EQ(Outcome::kChanged, list.Type(L'd', 9000));
  EXPECT_EQ(Outcome::kNone, list.Type(L'e', 9100));  // "de": delta still
  EXPECT_EQ(5, list.Highlighted());
}

TEST(PopupListTest, ThePointerHighlightsOnlyChoosableRows) {
  PopupList list = Sample(0);
  EXPECT_EQ(Outcome::kChanged, list.Hover(3));
  EXPECT_EQ(Outcome::kNone, list.Hover(2));  // disabled
  EXPECT_EQ(Outcome::kNone, list.Hover(4));  // separator
  EXPECT_EQ(Outcome::kNone, list.Hover(-1));
  EXPECT_EQ(3, list.Highlighted());
  // A list whose given highlight cannot be chosen starts with none.
  EXPECT_EQ(-1, Sample(2).Highlighted());
}

TEST(MenuModelTest, ItemsAreFoundByIndexAndCommandAndRadioGroupsCheckOne) {
  CefRefPtr<MenuModelImpl> model = new MenuModelImpl();
  EXPECT_TRUE(model->AddItem(1, "one"));
  EXPECT_TRUE(model->AddSeparator());
  EXPECT_TRUE(model->AddRadioItem(2, "two", 7));
  EXPECT_TRUE(model->AddRadioItem(3, "three", 7));
  EXPECT_TRUE(model->InsertCheckItemAt(1, 4, "four"));
  EXPECT_FALSE(model->InsertItemAt(9, 5, "past the end"));
  EXPECT_EQ(5, model->GetCount());
  EXPECT_EQ(1, model->GetIndexOf(4));
  EXPECT_EQ(MENUITEMTYPE_SEPARATOR, model->GetTypeAt(2));
  EXPECT_EQ(-1, model->GetIndexOf(99));
  EXPECT_EQ("", model->GetLabel(99).ToString());
  EXPECT_FALSE(model->SetChecked(1, true));  // a command item has no check
  EXPECT_TRUE(model->SetChecked(2, true));
  EXPECT_TRUE(model->SetChecked(3, true));
  EXPECT_FALSE(model->IsChecked(2));
  EXPECT_TRUE(model->IsChecked(3));
  EXPECT_TRUE(model->SetEnabled(4, false));
  EXPECT_FALSE(model->IsEnabledAt(1));
  EXPECT_TRUE(model->Remove(1));
  EXPECT_EQ("four", model->GetLabelAt(0).ToString());
  EXPECT_TRUE(model->Clear());
  EXPECT_EQ(0, model->GetCount());
}

}  // namespace
}  // namespace cef_runtime
