/*
 * Translates a Windows virtual-key code and the shift and caps lock state into the two DOM names
 * of the key. Letters, digits, number pad digits and function keys are computed from their
 * contiguous code ranges; the rest is looked up in two constant tables, one for keys whose names
 * ignore shift and one for punctuation. The tables are built on first use and not changed
 * afterwards.
 */
#include "runtime/browser/key_names.h"

#include <windows.h>

#include <map>

namespace cef_runtime {

namespace {

struct NamedKey {
  const char* key;
  const char* code;
};

// The codes that do not tell left from right (VK_SHIFT, VK_CONTROL, VK_MENU) get the left key's
// code; only the sided codes such as VK_RSHIFT name the right one.
const std::map<int, NamedKey>& NamedKeys() {
  static const std::map<int, NamedKey> keys = {
      {VK_BACK, {"Backspace", "Backspace"}},   {VK_TAB, {"Tab", "Tab"}},
      {VK_RETURN, {"Enter", "Enter"}},         {VK_SHIFT, {"Shift", "ShiftLeft"}},
      {VK_CONTROL, {"Control", "ControlLeft"}}, {VK_MENU, {"Alt", "AltLeft"}},
      {VK_PAUSE, {"Pause", "Pause"}},          {VK_CAPITAL, {"CapsLock", "CapsLock"}},
      {VK_ESCAPE, {"Escape", "Escape"}},       {VK_SPACE, {" ", "Space"}},
      {VK_PRIOR, {"PageUp", "PageUp"}},        {VK_NEXT, {"PageDown", "PageDown"}},
      {VK_END, {"End", "End"}},                {VK_HOME, {"Home", "Home"}},
      {VK_LEFT, {"ArrowLeft", "ArrowLeft"}},   {VK_UP, {"ArrowUp", "ArrowUp"}},
      {VK_RIGHT, {"ArrowRight", "ArrowRight"}}, {VK_DOWN, {"ArrowDown", "ArrowDown"}},
      {VK_INSERT, {"Insert", "Insert"}},       {VK_DELETE, {"Delete", "Delete"}},
      {VK_LWIN, {"Meta", "MetaLeft"}},         {VK_RWIN, {"Meta", "MetaRight"}},
      {VK_APPS, {"ContextMenu", "ContextMenu"}}, {VK_NUMLOCK, {"NumLock", "NumLock"}},
      {VK_SCROLL, {"ScrollLock", "ScrollLock"}}, {VK_LSHIFT, {"Shift", "ShiftLeft"}},
      {VK_RSHIFT, {"Shift", "ShiftRight"}},    {VK_LCONTROL, {"Control", "ControlLeft"}},
      {VK_RCONTROL, {"Control", "ControlRight"}}, {VK_LMENU, {"Alt", "AltLeft"}},
      {VK_RMENU, {"Alt", "AltRight"}},         {VK_MULTIPLY, {"*", "NumpadMultiply"}},
      {VK_ADD, {"+", "NumpadAdd"}},            {VK_SUBTRACT, {"-", "NumpadSubtract"}},
      {VK_DECIMAL, {".", "NumpadDecimal"}},    {VK_DIVIDE, {"/", "NumpadDivide"}},
  };
  return keys;
}

// Punctuation keys of a US layout: unshifted and shifted character, code.
struct PunctuationKey {
  char plain;
  char shifted;
  const char* code;
};

const std::map<int, PunctuationKey>& PunctuationKeys() {
  static const std::map<int, PunctuationKey> keys = {
      {VK_OEM_1, {';', ':', "Semicolon"}},     {VK_OEM_PLUS, {'=', '+', "Equal"}},
      {VK_OEM_COMMA, {',', '<', "Comma"}},     {VK_OEM_MINUS, {'-', '_', "Minus"}},
      {VK_OEM_PERIOD, {'.', '>', "Period"}},   {VK_OEM_2, {'/', '?', "Slash"}},
      {VK_OEM_3, {'`', '~', "Backquote"}},     {VK_OEM_4, {'[', '{', "BracketLeft"}},
      {VK_OEM_5, {'\\', '|', "Backslash"}},    {VK_OEM_6, {']', '}', "BracketRight"}},
      {VK_OEM_7, {'\'', '"', "Quote"}},
  };
  return keys;
}

}  // namespace

KeyNames KeyNamesOf(int code, bool shift, bool capsLock) {
  // Indexed by the digit, so it starts with the character above 0: shift with '2' reads index 2,
  // '@'.
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  if (code >= 'A' && code <= 'Z') {
    // Virtual-key codes of letters equal the ASCII capitals. Shift and caps lock cancel out: 'B'
    // (66) with both on or both off gives 66 - 65 + 97 = 98, 'b'; with just one on it stays 'B'.
    // The code is "KeyB" in either case.
    return {std::string(1, static_cast<char>(shift != capsLock ? code : code - 'A' + 'a')),
            std::string("Key") + static_cast<char>(code)};
  }
  if (code >= '0' && code <= '9') {
    return {std::string(1, shift ? kShiftedDigits[code - '0'] : static_cast<char>(code)),
            std::string("Digit") + static_cast<char>(code)};
  }
  if (code >= VK_NUMPAD0 && code <= VK_NUMPAD9) {
    // VK_NUMPAD7 is 103 and VK_NUMPAD0 is 96, so this gives 48 + 103 - 96 = 55, '7'. Shift plays
    // no part here.
    const char digit = static_cast<char>('0' + code - VK_NUMPAD0);
    return {std::string(1, digit), std::string("Numpad") + digit};
  }
  if (code >= VK_F1 && code <= VK_F24) {
    // Counted from one: VK_F5 is 116 and VK_F1 is 112, so 116 - 112 + 1 gives "F5", which serves
    // as both key and code.
    const std::string name = "F" + std::to_string(code - VK_F1 + 1);
    return {name, name};
  }
  if (auto it = NamedKeys().find(code); it != NamedKeys().end()) return {it->second.key, it->second.code};
  if (auto it = PunctuationKeys().find(code); it != PunctuationKeys().end()) {
    // Only shift chooses the character; caps lock does not affect punctuation, just as it does not
    // affect digits.
    return {std::string(1, shift ? it->second.shifted : it->second.plain), it->second.code};
  }
  return {};
}

}  // namespace cef_runtime
