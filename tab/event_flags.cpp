/*
 * Builds each flag set by OR-ing independent parts: the lock keys first, then the held modifiers,
 * then the mouse buttons or one flag for where the key sits. The results depend on the arguments
 * alone, so the keyboard state must be up to date before the call.
 */
#include "tab/event_flags.h"

namespace {

uint32 LockFlags(const CParentKeyboard& keys) {
  // Toggled, not down: a lock stays on after its key is released.
  return (keys.IsToggled(VK_CAPITAL) ? EVENTFLAG_CAPS_LOCK_ON : 0) |
         (keys.IsToggled(VK_NUMLOCK) ? EVENTFLAG_NUM_LOCK_ON : 0);
}

// Which of the two keys of a pair is held: the left one wins.
uint32 SideOf(const CParentKeyboard& keys, int leftKey, int rightKey) {
  if (keys.IsDown(leftKey)) return EVENTFLAG_IS_LEFT;
  return keys.IsDown(rightKey) ? EVENTFLAG_IS_RIGHT : 0;
}

// The flag that the key code itself adds.
uint32 KeyCodeFlag(const CParentKeyboard& keys, WPARAM keyCode, bool extended) {
  switch (keyCode) {
    case VK_RETURN:
      // Both Enter keys send VK_RETURN; the extended bit marks the key pad's.
      return extended ? EVENTFLAG_IS_KEY_PAD : 0;
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      // The reverse of Enter: the separate navigation keys are the extended ones, while key pad 7
      // with Num Lock off sends VK_HOME without the bit.
      return extended ? 0 : EVENTFLAG_IS_KEY_PAD;
    case VK_CLEAR: case VK_NUMPAD0: case VK_NUMPAD1: case VK_NUMPAD2: case VK_NUMPAD3: case VK_NUMPAD4:
    case VK_NUMPAD5: case VK_NUMPAD6: case VK_NUMPAD7: case VK_NUMPAD8: case VK_NUMPAD9: case VK_MULTIPLY:
    case VK_ADD: case VK_SUBTRACT: case VK_DECIMAL: case VK_DIVIDE: case VK_NUMLOCK:
      return EVENTFLAG_IS_KEY_PAD;
    case VK_SHIFT:
      return SideOf(keys, VK_LSHIFT, VK_RSHIFT);
    case VK_CONTROL:
      return SideOf(keys, VK_LCONTROL, VK_RCONTROL);
    case VK_MENU:
      return SideOf(keys, VK_LMENU, VK_RMENU);
    case VK_LWIN:
      return EVENTFLAG_IS_LEFT;
    case VK_RWIN:
      return EVENTFLAG_IS_RIGHT;
    default:
      return 0;
  }
}

}  // namespace

uint32 MouseEventFlags(WPARAM wParam, const CParentKeyboard& keys) {
  uint32 flags = LockFlags(keys);
  if (wParam & MK_SHIFT) flags |= EVENTFLAG_SHIFT_DOWN;
  if (wParam & MK_CONTROL) flags |= EVENTFLAG_CONTROL_DOWN;
  // The MK_ bits have none for Alt.
  if (keys.IsDown(VK_MENU)) flags |= EVENTFLAG_ALT_DOWN;
  if (wParam & MK_LBUTTON) flags |= EVENTFLAG_LEFT_MOUSE_BUTTON;
  if (wParam & MK_MBUTTON) flags |= EVENTFLAG_MIDDLE_MOUSE_BUTTON;
  if (wParam & MK_RBUTTON) flags |= EVENTFLAG_RIGHT_MOUSE_BUTTON;
  return flags;
}

uint32 KeyEventFlags(WPARAM keyCode, LPARAM lParam, const CParentKeyboard& keys) {
  uint32 flags = LockFlags(keys);
  if (keys.IsDown(VK_SHIFT)) flags |= EVENTFLAG_SHIFT_DOWN;
  if (keys.IsDown(VK_CONTROL)) flags |= EVENTFLAG_CONTROL_DOWN;
  if (keys.IsDown(VK_MENU)) flags |= EVENTFLAG_ALT_DOWN;
  // KF_EXTENDED is 0x0100 in the high word: lParam 0x011C0001 gives 0x011C, whose bit is set, so
  // VK_RETURN counts as the key pad's.
  const bool extended = (HIWORD(lParam) & KF_EXTENDED) != 0;
  return flags | KeyCodeFlag(keys, keyCode, extended);
}
