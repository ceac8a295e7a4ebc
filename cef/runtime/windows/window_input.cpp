/*
 * Turns the window messages of a view into input events for the browser host. Handle sends focus
 * and capture changes itself and passes wheel and key messages to Wheel and Key; the remainder
 * goes to Mouse, which returns false for what is not input. Modifier flags are put together from
 * the keyboard state and, for the mouse, from the message's own key bits. Two things carry over
 * from one message to the next: tracking_ and the mouse capture.
 */
#include "runtime/windows/window_input.h"
#include "include/wrapper/cef_helpers.h"

#include <windowsx.h>

namespace cef_runtime {

namespace {

// GetKeyState sets the high bit of its short result while a key is down, which makes it negative,
// and the low bit while a lock key is on. It reflects the keyboard as of the message being
// handled, not the present instant.
bool Down(int key) { return GetKeyState(key) < 0; }
bool Toggled(int key) { return (GetKeyState(key) & 1) != 0; }

uint32_t StateFlags() {
  return (Toggled(VK_CAPITAL) ? EVENTFLAG_CAPS_LOCK_ON : 0) | (Down(VK_SHIFT) ? EVENTFLAG_SHIFT_DOWN : 0) |
         (Down(VK_CONTROL) ? EVENTFLAG_CONTROL_DOWN : 0) | (Down(VK_MENU) ? EVENTFLAG_ALT_DOWN : 0) |
         (Toggled(VK_NUMLOCK) ? EVENTFLAG_NUM_LOCK_ON : 0);
}

CefMouseEvent MouseAt(int x, int y, uint32_t flags) {
  CefMouseEvent event;
  event.x = x;
  event.y = y;
  event.modifiers = flags;
  return event;
}

}  // namespace

// Shift and Ctrl are taken from the message in place of the keyboard state. Alt and the lock keys
// have no bit in wParam, so they still come from StateFlags.
uint32_t WindowInput::MouseFlags(WPARAM wParam) {
  return (StateFlags() & ~(EVENTFLAG_SHIFT_DOWN | EVENTFLAG_CONTROL_DOWN)) |
         ((wParam & MK_SHIFT) ? EVENTFLAG_SHIFT_DOWN : 0) | ((wParam & MK_CONTROL) ? EVENTFLAG_CONTROL_DOWN : 0) |
         ((wParam & MK_LBUTTON) ? EVENTFLAG_LEFT_MOUSE_BUTTON : 0) |
         ((wParam & MK_MBUTTON) ? EVENTFLAG_MIDDLE_MOUSE_BUTTON : 0) |
         ((wParam & MK_RBUTTON) ? EVENTFLAG_RIGHT_MOUSE_BUTTON : 0);
}

uint32_t WindowInput::KeyFlags(WPARAM keyCode, LPARAM lParam) {
  uint32_t flags = StateFlags();
  // This bit tells apart keys that share a virtual key code. Enter has it on the number pad,
  // whereas the arrow and editing keys have it on the main block.
  const bool extended = (HIWORD(lParam) & KF_EXTENDED) != 0;
  switch (keyCode) {
    case VK_RETURN:
      if (extended) flags |= EVENTFLAG_IS_KEY_PAD;
      break;
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      if (!extended) flags |= EVENTFLAG_IS_KEY_PAD;
      break;
    // Shift does not use the extended bit, so the state of both keys is asked. Left wins if both
    // are down, and neither flag is set once both are up.
    case VK_SHIFT: flags |= Down(VK_LSHIFT) ? EVENTFLAG_IS_LEFT : Down(VK_RSHIFT) ? EVENTFLAG_IS_RIGHT : 0; break;
    case VK_CONTROL: flags |= extended ? EVENTFLAG_IS_RIGHT : EVENTFLAG_IS_LEFT; break;
    case VK_MENU: flags |= extended ? EVENTFLAG_IS_RIGHT : EVENTFLAG_IS_LEFT; break;
    case VK_LWIN: flags |= EVENTFLAG_IS_LEFT; break;
    case VK_RWIN: flags |= EVENTFLAG_IS_RIGHT; break;
    default:
      // VK_NUMPAD0 to VK_DIVIDE is one unbroken range of digits and operators. VK_CLEAR is the 5
      // of the number pad with Num Lock off.
      if ((keyCode >= VK_NUMPAD0 && keyCode <= VK_DIVIDE) || keyCode == VK_CLEAR) flags |= EVENTFLAG_IS_KEY_PAD;
      break;
  }
  return flags;
}

bool WindowInput::Handle(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam, bool& passOn) {
  CEF_REQUIRE_UI_THREAD();
  passOn = false;
  switch (message) {
    case WM_SETFOCUS: host.SendFocusEvent(true); return true;
    case WM_KILLFOCUS: host.SendFocusEvent(false); return true;
    // This message also comes when Mouse gives the capture up itself, so the host hears of the
    // loss after an ordinary release too.
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE: host.SendCaptureLostEvent(); return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: Wheel(host, message, wParam, lParam); return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      passOn = true;
      [[fallthrough]];
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: Key(host, message, wParam, lParam); return true;
    default: return Mouse(host, message, wParam, lParam);
  }
}

bool WindowInput::Mouse(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam) {
  const CefMouseEvent event = MouseAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), MouseFlags(wParam));
  cef_mouse_button_type_t button = MBT_LEFT;
  bool up = false;
  int clicks = 1;
  switch (message) {
    case WM_MOUSEMOVE:
      // Windows drops a tracking request once it has sent WM_MOUSELEAVE, so the first move after
      // each leave asks again. If the request fails, the next move retries.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, view_, 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      host.SendMouseMoveEvent(event, false);
      return true;
    case WM_MOUSELEAVE:
      tracking_ = false;
      // WM_MOUSELEAVE carries neither a position nor key bits, so `event` is not used here.
      host.SendMouseMoveEvent(MouseAt(0, 0, MouseFlags(0)), true);
      return true;
    // Windows sends this in place of the second button-down, so the press counts two. The
    // button-up that follows is reported with a count of one.
    case WM_LBUTTONDBLCLK: clicks = 2; [[fallthrough]];
    case WM_LBUTTONDOWN: button = MBT_LEFT; break;
    case WM_MBUTTONDBLCLK: clicks = 2; [[fallthrough]];
    case WM_MBUTTONDOWN: button = MBT_MIDDLE; break;
    case WM_RBUTTONDBLCLK: clicks = 2; [[fallthrough]];
    case WM_RBUTTONDOWN: button = MBT_RIGHT; break;
    case WM_LBUTTONUP: up = true; button = MBT_LEFT; break;
    case WM_MBUTTONUP: up = true; button = MBT_MIDDLE; break;
    case WM_RBUTTONUP: up = true; button = MBT_RIGHT; break;
    default: return false;
  }
  if (!up) {
    if (GetFocus() != view_) SetFocus(view_);
    // With the capture, a drag that leaves the view still delivers its moves and its button-up
    // here.
    SetCapture(view_);
  }
  host.SendMouseClickEvent(event, button, up, clicks);
  // On a button-up wParam holds the buttons still down. If left is released while right is held,
  // MK_RBUTTON is set and the capture stays.
  if (up && !(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) && GetCapture() == view_) ReleaseCapture();
  return true;
}

void WindowInput::Wheel(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam) {
  // Wheel messages give screen coordinates, unlike the other mouse messages. The macros keep the
  // sign, which matters on monitors left of or above the primary one.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(view_, &point);
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  const CefMouseEvent event = MouseAt(point.x, point.y, MouseFlags(GET_KEYSTATE_WPARAM(wParam)));
  // A tilt to the right scrolls right: the framework's positive deltaX is
  // to the left. Shift turns the wheel sideways.
  if (message == WM_MOUSEHWHEEL) {
    host.SendMouseWheelEvent(event, -delta, 0);
  } else if (Down(VK_SHIFT)) {
    host.SendMouseWheelEvent(event, delta, 0);
  } else {
    host.SendMouseWheelEvent(event, 0, delta);
  }
}

void WindowInput::Key(CefBrowserHost& host, UINT message, WPARAM wParam, LPARAM lParam) {
  CefKeyEvent event;
  event.windows_key_code = static_cast<int>(wParam);
  event.native_key_code = static_cast<int>(lParam);
  event.is_system_key = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR;
  event.type = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) ? KEYEVENT_RAWKEYDOWN
               : (message == WM_KEYUP || message == WM_SYSKEYUP)   ? KEYEVENT_KEYUP
                                                                   : KEYEVENT_CHAR;
  // For a character message wParam is a character and not a key code, so KeyFlags would misread
  // it: "a" is 0x61, the same number as VK_NUMPAD1.
  event.modifiers = event.type == KEYEVENT_CHAR ? StateFlags() : KeyFlags(wParam, lParam);
  host.SendKeyEvent(event);
}

}  // namespace cef_runtime
