#pragma once

#include <windows.h>

#include <cstdint>

#include "include/cef_browser.h"

namespace cef_runtime {

// The view window's own mouse, wheel, keyboard, focus and capture
// messages as the browser host's input events, as the framework's windowed
// browsers take them: a press focuses the view and captures the mouse
// until the last button is up, a double click counts two. TID_UI.
class WindowInput {
 public:
  explicit WindowInput(HWND view) : view_(view) {}

  // True when the message was input; system keys still go on to
  // DefWindowProc (`passOn`), so that Alt+F4 and the window menu work.
  bool Handle(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam, bool& passOn);

  // The framework's modifier flags of a mouse message's wParam and of the
  // keyboard's state.
  static uint32_t MouseFlags(WPARAM wParam);
  static uint32_t KeyFlags(WPARAM keyCode, LPARAM lParam);

 private:
  bool Mouse(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam);
  void Wheel(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam);
  void Key(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam);

  const HWND view_;
  bool tracking_ = false;  // a WM_MOUSELEAVE is asked for
};

}  // namespace cef_runtime
