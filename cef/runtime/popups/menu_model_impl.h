/*
 * Declares a menu model whose items live in a single vector, in the order they are shown. Methods
 * that take a command id first turn it into an index with GetIndexOf, then call their index-based
 * twin, so the rules for each change stand in one place. Adding is likewise an insertion at the
 * end. Whoever displays the menu reads the result through Items.
 */
#pragma once

#include <string>
#include <vector>

#include "include/cef_menu_model.h"

namespace cef_runtime {

// The items of a context menu, as CefMenuModel describes them. Used on
// TID_UI.
class MenuModelImpl : public CefMenuModel {
 public:
  // The defaults describe a plain command that is visible, enabled and unchecked, so each
  // inserting method sets just what differs from that.
  struct Item {
    MenuItemType type = MENUITEMTYPE_COMMAND;
    int commandId = -1;
    CefString label;
    // Tells which radio items exclude each other; -1 unless a group was given.
    int groupId = -1;
    bool visible = true;
    bool enabled = true;
    // Set through SetCheckedAt, which accepts it for check and radio items alone.
    bool checked = false;
  };

  // A reference to the live vector, not a copy: later changes to the model show through it, and
  // iterators taken from it end with an insertion or removal.
  const std::vector<Item>& Items() const { return items_; }

  // CefMenuModel methods:
  bool Clear() override;
  int GetCount() override { return static_cast<int>(items_.size()); }
  // GetCount() is the highest index that Insert accepts, one past the last item, so appending
  // cannot fail on its range.
  bool AddSeparator() override { return InsertSeparatorAt(GetCount()); }
  bool AddItem(int command_id, const CefString& label) override { return InsertItemAt(GetCount(), command_id, label); }
  bool AddCheckItem(int command_id, const CefString& label) override {
    return InsertCheckItemAt(GetCount(), command_id, label);
  }
  bool AddRadioItem(int command_id, const CefString& label, int group_id) override {
    return InsertRadioItemAt(GetCount(), command_id, label, group_id);
  }
  bool InsertSeparatorAt(int index) override;
  bool InsertItemAt(int index, int command_id, const CefString& label) override;
  bool InsertCheckItemAt(int index, int command_id, const CefString& label) override;
  bool InsertRadioItemAt(int index, int command_id, const CefString& label, int group_id) override;
  // An unknown id becomes index -1, which RemoveAt refuses. The other methods that take a command
  // id rely on the same path: setters return false and getters give their value for a missing
  // item.
  bool Remove(int command_id) override { return RemoveAt(GetIndexOf(command_id)); }
  bool RemoveAt(int index) override;
  int GetIndexOf(int command_id) override;
  int GetCommandIdAt(int index) override;
  bool SetCommandIdAt(int index, int command_id) override;
  CefString GetLabel(int command_id) override { return GetLabelAt(GetIndexOf(command_id)); }
  CefString GetLabelAt(int index) override;
  bool SetLabel(int command_id, const CefString& label) override { return SetLabelAt(GetIndexOf(command_id), label); }
  bool SetLabelAt(int index, const CefString& label) override;
  MenuItemType GetType(int command_id) override { return GetTypeAt(GetIndexOf(command_id)); }
  MenuItemType GetTypeAt(int index) override;
  int GetGroupId(int command_id) override { return GetGroupIdAt(GetIndexOf(command_id)); }
  int GetGroupIdAt(int index) override;
  bool SetGroupId(int command_id, int group_id) override { return SetGroupIdAt(GetIndexOf(command_id), group_id); }
  bool SetGroupIdAt(int index, int group_id) override;
  bool IsVisible(int command_id) override { return IsVisibleAt(GetIndexOf(command_id)); }
  bool IsVisibleAt(int index) override;
  bool SetVisible(int command_id, bool visible) override { return SetVisibleAt(GetIndexOf(command_id), visible); }
  bool SetVisibleAt(int index, bool visible) override;
  bool IsEnabled(int command_id) override { return IsEnabledAt(GetIndexOf(command_id)); }
  bool IsEnabledAt(int index) override;
  bool SetEnabled(int command_id, bool enabled) override { return SetEnabledAt(GetIndexOf(command_id), enabled); }
  bool SetEnabledAt(int index, bool enabled) override;
  bool IsChecked(int command_id) override { return IsCheckedAt(GetIndexOf(command_id)); }
  bool IsCheckedAt(int index) override;
  bool SetChecked(int command_id, bool checked) override { return SetCheckedAt(GetIndexOf(command_id), checked); }
  bool SetCheckedAt(int index, bool checked) override;

 private:
  // Takes the item by value so that it can be moved into the vector.
  bool Insert(int index, Item item);
  // The item at `index`; null when there is none.
  Item* At(int index);

  // The position in the vector is the menu index; nothing else records the order.
  std::vector<Item> items_;

  IMPLEMENT_REFCOUNTING(MenuModelImpl);
};

}  // namespace cef_runtime
