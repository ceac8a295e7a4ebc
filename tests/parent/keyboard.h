#pragma once

// A keyboard as the parent's window sees it: the key and character
// messages that pressing and releasing keys sends to the window, each with
// the lParam Windows gives it, and the window thread's key state (as
// GetKeyboardState reads it) while the window handles that message. A
// parent forwards the messages; a test sets the state on the parent's
// window thread before each (SetKeyboardState), as a real keyboard would
// have left it there.

#include <windows.h>

#include <array>
#include <vector>

namespace test_parent {

using KeyboardState = std::array<BYTE, 256>;

// One physical key: its virtual key code as the window's messages carry
// it, its scan code and whether it is an extended key.
struct Key {
  BYTE virtualKey;
  BYTE scanCode;
  bool extended = false;
};

namespace keys {
inline constexpr Key kLeftShift{VK_SHIFT, 0x2A};
inline constexpr Key kRightShift{VK_SHIFT, 0x36};
inline constexpr Key kLeftControl{VK_CONTROL, 0x1D};
inline constexpr Key kLeftAlt{VK_MENU, 0x38};
inline constexpr Key kRightAlt{VK_MENU, 0x38, true};
inline constexpr Key kTab{VK_TAB, 0x0F};
inline constexpr Key kCapsLock{VK_CAPITAL, 0x3A};
inline constexpr Key kNumLock{VK_NUMLOCK, 0x45, true};
// The arrow block's keys (the key pad's are not extended).
inline constexpr Key kHome{VK_HOME, 0x47, true};
inline constexpr Key kEnd{VK_END, 0x4F, true};
inline constexpr Key kLeft{VK_LEFT, 0x4B, true};
// A letter key of a US layout, 'A' to 'Z'.
Key Letter(char upper);
}  // namespace keys

// A message as the window receives it, and its thread's key state then.
struct KeyMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  KeyboardState state;
};

class Keyboard {
 public:
  // Nothing held, no lock on.
  Keyboard() { m_state.fill(0); }

  // The messages of pressing `key` (WM_KEYDOWN, or WM_SYSKEYDOWN while Alt
  // is held without Ctrl); a key pressed while held is a repeat.
  std::vector<KeyMessage> Press(const Key& key);
  std::vector<KeyMessage> Release(const Key& key);
  // Press, then the character `character` that the window's
  // TranslateMessage makes of it (WM_CHAR or WM_SYSCHAR), then release.
  std::vector<KeyMessage> Type(const Key& key, wchar_t character);
  // Press and release, without a character.
  std::vector<KeyMessage> Tap(const Key& key);

  const KeyboardState& State() const { return m_state; }

 private:
  bool IsDown(int virtualKey) const { return (m_state[virtualKey] & 0x80) != 0; }
  // Alt held without Ctrl makes key messages system ones.
  bool IsSystem() const { return IsDown(VK_MENU) && !IsDown(VK_CONTROL); }
  LPARAM KeyLParam(const Key& key, bool wasDown, bool up) const;
  void Set(int virtualKey, bool down);
  // The key itself, its left or right twin for Shift, Ctrl and Alt, and
  // the generic key from the twins.
  void SetDown(const Key& key, bool down);

  KeyboardState m_state;
};

}  // namespace test_parent
