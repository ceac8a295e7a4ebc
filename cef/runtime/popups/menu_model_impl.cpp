/*
 * Keeps the items of a menu in one vector and answers lookups and changes by index. The inserting
 * methods each fill an Item and pass it to Insert; the getters and setters go through At, which
 * turns a bad index into null. A failed call leaves the items as they were and returns false, -1,
 * an empty label or MENUITEMTYPE_NONE. Positions shift with each insertion or removal, so an index
 * holds only until the next one.
 */
#include "runtime/popups/menu_model_impl.h"

namespace cef_runtime {

bool MenuModelImpl::Clear() {
  items_.clear();
  return true;
}

MenuModelImpl::Item* MenuModelImpl::At(int index) {
  // The pointer goes into the vector's own storage, so it must not be kept across an insertion, a
  // removal or Clear.
  return index >= 0 && index < GetCount() ? &items_[index] : nullptr;
}

bool MenuModelImpl::Insert(int index, Item item) {
  // An index equal to the count is allowed here, unlike in At, and appends: with 3 items, 0 to 3
  // are accepted and 4 is refused.
  if (index < 0 || index > GetCount()) return false;
  items_.insert(items_.begin() + index, std::move(item));
  return true;
}

bool MenuModelImpl::InsertSeparatorAt(int index) {
  Item item;
  // The command id stays at its default of -1, as a separator stands for no command.
  item.type = MENUITEMTYPE_SEPARATOR;
  return Insert(index, item);
}

bool MenuModelImpl::InsertItemAt(int index, int command_id, const CefString& label) {
  Item item;
  item.commandId = command_id;
  item.label = label;
  return Insert(index, item);
}

bool MenuModelImpl::InsertCheckItemAt(int index, int command_id, const CefString& label) {
  Item item;
  item.type = MENUITEMTYPE_CHECK;
  item.commandId = command_id;
  item.label = label;
  return Insert(index, item);
}

bool MenuModelImpl::InsertRadioItemAt(int index, int command_id, const CefString& label, int group_id) {
  Item item;
  item.type = MENUITEMTYPE_RADIO;
  item.commandId = command_id;
  item.label = label;
  item.groupId = group_id;
  return Insert(index, item);
}

bool MenuModelImpl::RemoveAt(int index) {
  // Also catches the -1 that Remove passes on for an unknown command id, before it can reach
  // erase.
  if (!At(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

int MenuModelImpl::GetIndexOf(int command_id) {
  for (int i = 0; i < GetCount(); ++i) {
    // Separators are passed over because they carry -1 too; a search for -1 would otherwise find
    // one. If two items share an id, the first is found.
    if (items_[i].type != MENUITEMTYPE_SEPARATOR && items_[i].commandId == command_id) return i;
  }
  return -1;
}

int MenuModelImpl::GetCommandIdAt(int index) {
  const Item* item = At(index);
  return item ? item->commandId : -1;
}

bool MenuModelImpl::SetCommandIdAt(int index, int command_id) {
  Item* item = At(index);
  // A separator must keep its id, since nothing could look it up by a new one.
  if (!item || item->type == MENUITEMTYPE_SEPARATOR) return false;
  item->commandId = command_id;
  return true;
}

CefString MenuModelImpl::GetLabelAt(int index) {
  const Item* item = At(index);
  return item ? item->label : CefString();
}

bool MenuModelImpl::SetLabelAt(int index, const CefString& label) {
  Item* item = At(index);
  if (!item || item->type == MENUITEMTYPE_SEPARATOR) return false;
  item->label = label;
  return true;
}

CefMenuModel::MenuItemType MenuModelImpl::GetTypeAt(int index) {
  const Item* item = At(index);
  return item ? item->type : MENUITEMTYPE_NONE;
}

int MenuModelImpl::GetGroupIdAt(int index) {
  const Item* item = At(index);
  return item ? item->groupId : -1;
}

bool MenuModelImpl::SetGroupIdAt(int index, int group_id) {
  Item* item = At(index);
  if (!item) return false;
  item->groupId = group_id;
  return true;
}

bool MenuModelImpl::IsVisibleAt(int index) {
  const Item* item = At(index);
  return item && item->visible;
}

bool MenuModelImpl::SetVisibleAt(int index, bool visible) {
  Item* item = At(index);
  if (!item) return false;
  item->visible = visible;
  return true;
}

bool MenuModelImpl::IsEnabledAt(int index) {
  const Item* item = At(index);
  return item && item->enabled;
}

bool MenuModelImpl::SetEnabledAt(int index, bool enabled) {
  Item* item = At(index);
  if (!item) return false;
  item->enabled = enabled;
  return true;
}

bool MenuModelImpl::IsCheckedAt(int index) {
  const Item* item = At(index);
  return item && item->checked;
}

bool MenuModelImpl::SetCheckedAt(int index, bool checked) {
  Item* item = At(index);
  // Plain commands and separators refuse a check mark, even when asked to clear it.
  if (!item || (item->type != MENUITEMTYPE_CHECK && item->type != MENUITEMTYPE_RADIO)) return false;
  item->checked = checked;
  // One item of a radio group is checked at a time.
  if (checked && item->type == MENUITEMTYPE_RADIO) {
    for (Item& other : items_) {
      // The group is made by the id alone, wherever its items stand: checking one radio item of
      // group 2 clears those of group 2 and leaves check items and group 3 as they are. Unchecking
      // clears no other item, so a group can have none checked.
      if (&other != item && other.type == MENUITEMTYPE_RADIO && other.groupId == item->groupId) other.checked = false;
    }
  }
  return true;
}

}  // namespace cef_runtime
