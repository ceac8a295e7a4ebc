#include "tests/parent/keyboard.h"

#include <cstdint>

namespace test_parent {

namespace keys {

Key Letter(char upper) {
  // Scan codes of the letters, row by row of the keyboard.
  static const char kRows[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
  constexpr BYTE kFirstScanCode = 0x10;
  for (BYTE i = 0; i < sizeof(kRows); ++i) {
    if (kRows[i] == upper) return Key{static_cast<BYTE>(upper), static_cast<BYTE>(kFirstScanCode + i)};
  }
  return Key{static_cast<BYTE>(upper), 0};
}

}  // namespace keys

namespace {

int SidedKey(const Key& key) {
  switch (key.virtualKey) {
    case VK_SHIFT: return key.scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return key.extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return key.extended ? VK_RMENU : VK_LMENU;
    default: return 0;
  }
}

}  // namespace

// Bits 0-15 the repeat count, 16-23 the scan code, 24 the extended key, 29
// Alt held (system messages), 30 the key's previous state, 31 a release.
LPARAM Keyboard::KeyLParam(const Key& key, bool wasDown, bool up) const {
  uint32_t bits = 1u | (static_cast<uint32_t>(key.scanCode) << 16);
  if (key.extended) bits |= 1u << 24;
  if (IsDown(VK_MENU)) bits |= 1u << 29;
  if (wasDown) bits |= 1u << 30;
  if (up) bits |= 1u << 31;
  return static_cast<LPARAM>(static_cast<int32_t>(bits));
}

void Keyboard::Set(int virtualKey, bool down) {
  if (down && !IsDown(virtualKey)) m_state[virtualKey] ^= 0x01;  // each press toggles
  m_state[virtualKey] = static_cast<BYTE>(down ? (m_state[virtualKey] | 0x80) : (m_state[virtualKey] & 0x7F));
}

// VK_LSHIFT and VK_RSHIFT, VK_LCONTROL and VK_RCONTROL, VK_LMENU and
// VK_RMENU are pairs that differ in their lowest bit.
void Keyboard::SetDown(const Key& key, bool down) {
  const int sided = SidedKey(key);
  if (!sided) return Set(key.virtualKey, down);
  Set(sided, down);
  Set(key.virtualKey, IsDown(sided) || IsDown(sided ^ 1));
}

std::vector<KeyMessage> Keyboard::Press(const Key& key) {
  const bool wasDown = IsDown(SidedKey(key) ? SidedKey(key) : key.virtualKey);
  SetDown(key, true);
  const UINT message = IsSystem() ? WM_SYSKEYDOWN : WM_KEYDOWN;
  return {{message, key.virtualKey, KeyLParam(key, wasDown, false), m_state}};
}

// The release message is a system one while Alt is held without Ctrl, Alt's
// own release among them; its lParam names Alt as it was before.
std::vector<KeyMessage> Keyboard::Release(const Key& key) {
  const UINT message = IsSystem() ? WM_SYSKEYUP : WM_KEYUP;
  const LPARAM lParam = KeyLParam(key, true, true);
  SetDown(key, false);
  return {{message, key.virtualKey, lParam, m_state}};
}

std::vector<KeyMessage> Keyboard::Type(const Key& key, wchar_t character) {
  std::vector<KeyMessage> messages = Press(key);
  const KeyMessage& down = messages.front();
  messages.push_back({down.message == WM_SYSKEYDOWN ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
                      static_cast<WPARAM>(character), down.lParam, m_state});
  for (const KeyMessage& up : Release(key)) messages.push_back(up);
  return messages;
}

std::vector<KeyMessage> Keyboard::Tap(const Key& key) {
  std::vector<KeyMessage> messages = Press(key);
  for (const KeyMessage& up : Release(key)) messages.push_back(up);
  return messages;
}

}  // namespace test_parent
