/*
 * Builds the mouse and key events of a user's actions and sends them through the browser's host in
 * the order real input has, so that a page sees complete clicks and keystrokes.
 */
#include "support/browser_input.h"

#include <cctype>

namespace cef_tests {

namespace {

uint32_t ButtonFlag(cef_mouse_button_type_t button) {
  return button == MBT_LEFT ? EVENTFLAG_LEFT_MOUSE_BUTTON
         : button == MBT_RIGHT ? EVENTFLAG_RIGHT_MOUSE_BUTTON
                               : EVENTFLAG_MIDDLE_MOUSE_BUTTON;
}

}  // namespace

CefMouseEvent At(int x, int y, uint32_t modifiers) {
  CefMouseEvent event;
  event.x = x;
  event.y = y;
  event.modifiers = modifiers;
  return event;
}

void Click(CefRefPtr<CefBrowser> browser, int x, int y, cef_mouse_button_type_t button) {
  browser->GetHost()->SendMouseMoveEvent(At(x, y), false);
  // The press reports its button as held in the modifiers; the release below no longer does.
  browser->GetHost()->SendMouseClickEvent(At(x, y, ButtonFlag(button)), button, false, 1);
  browser->GetHost()->SendMouseClickEvent(At(x, y), button, true, 1);
}

void PressKey(CefRefPtr<CefBrowser> browser, int keyCode, uint32_t modifiers) {
  CefKeyEvent key;
  key.windows_key_code = keyCode;
  key.modifiers = modifiers;
  key.type = KEYEVENT_RAWKEYDOWN;
  browser->GetHost()->SendKeyEvent(key);
  key.type = KEYEVENT_KEYUP;
  browser->GetHost()->SendKeyEvent(key);
}

void Type(CefRefPtr<CefBrowser> browser, const std::string& text) {
  for (char c : text) {
    CefKeyEvent key;
    // For letters and digits the virtual-key code is the upper-case ASCII code. The cast matters
    // because toupper is undefined for negative values.
    key.windows_key_code = toupper(static_cast<unsigned char>(c));
    key.modifiers = isupper(static_cast<unsigned char>(c)) ? EVENTFLAG_SHIFT_DOWN : 0;
    key.type = KEYEVENT_RAWKEYDOWN;
    browser->GetHost()->SendKeyEvent(key);
    CefKeyEvent character = key;
    character.type = KEYEVENT_CHAR;
    // A character event carries the character, not the key: "a" sends 0x41 down, 0x61 as
    // character, then 0x41 up.
    character.windows_key_code = static_cast<unsigned char>(c);
    browser->GetHost()->SendKeyEvent(character);
    key.type = KEYEVENT_KEYUP;
    browser->GetHost()->SendKeyEvent(key);
  }
}

}  // namespace cef_tests
