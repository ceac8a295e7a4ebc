#pragma once

// Input sent to a browser through its host, as an application sends it.

#include <string>

#include "include/cef_browser.h"

namespace cef_tests {

CefMouseEvent At(int x, int y, uint32_t modifiers = 0);
// A move to (x, y), then a press and a release of `button` there.
void Click(CefRefPtr<CefBrowser> browser, int x, int y, cef_mouse_button_type_t button = MBT_LEFT);
// A key pressed and released (no character), with `modifiers`.
void PressKey(CefRefPtr<CefBrowser> browser, int keyCode, uint32_t modifiers = 0);
// Each character as a key press, its character and its release.
void Type(CefRefPtr<CefBrowser> browser, const std::string& text);

}  // namespace cef_tests
