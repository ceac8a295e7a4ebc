#include "tab/parent_keyboard.h"

#include "include/wrapper/cef_helpers.h"

namespace {

// The scan code of the right Shift key; every other Shift is the left one.
constexpr int kRightShiftScanCode = 0x36;

bool IsExtended(LPARAM lParam) { return (HIWORD(lParam) & KF_EXTENDED) != 0; }
int ScanCodeOf(LPARAM lParam) { return (HIWORD(lParam) & 0xFF); }

// The left or right key that a message of `key` stands for: the generic
// Shift, Ctrl and Alt take their side from lParam, as Windows' own key
// state does; any other key is itself.
int SidedKey(WPARAM key, LPARAM lParam) {
  switch (key) {
    case VK_SHIFT: return ScanCodeOf(lParam) == kRightShiftScanCode ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return IsExtended(lParam) ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return IsExtended(lParam) ? VK_RMENU : VK_LMENU;
    default: return static_cast<int>(key);
  }
}

}  // namespace

void CParentKeyboard::Observe(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool namesKey = wParam > 0 && wParam <= 0xFF;  // a key code beyond a byte is no key
  switch (message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      if (namesKey) Press(SidedKey(wParam, lParam));
      break;
    case WM_KEYUP: case WM_SYSKEYUP:
      if (namesKey) Release(SidedKey(wParam, lParam));
      break;
    case WM_SETFOCUS: case WM_KILLFOCUS: ReleaseAll(); break;
    default: return;
  }
  JoinSides(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  JoinSides(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  JoinSides(VK_MENU, VK_LMENU, VK_RMENU);
}

// A repeated key-down (the key already held) toggles nothing.
void CParentKeyboard::Press(int key) {
  if (!IsDown(key)) m_states[key] ^= kToggled;
  m_states[key] |= kDown;
}

void CParentKeyboard::Release(int key) { m_states[key] &= static_cast<BYTE>(~kDown); }

void CParentKeyboard::ReleaseAll() {
  for (BYTE& state : m_states) state &= static_cast<BYTE>(~kDown);
}

void CParentKeyboard::JoinSides(int generic, int left, int right) {
  const bool down = IsDown(left) || IsDown(right);
  m_states[generic] = static_cast<BYTE>((m_states[generic] & ~kDown) | (down ? kDown : 0));
}

CParentKeyboard& ParentKeyboard() {
  CEF_REQUIRE_UI_THREAD();
  static CParentKeyboard keyboard;
  return keyboard;
}
