#include "tab/input_translation.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "include/wrapper/cef_helpers.h"
#include "tab/event_flags.h"

namespace {

// `client` less `origin`, in 64 bits and cut to the range of an int: the
// parent may place the view anywhere, up to the ends of that range.
int ViewCoordinate(int64_t client, int64_t origin) {
  return static_cast<int>(std::clamp<int64_t>(client - origin, INT_MIN, INT_MAX));
}

CefMouseEvent MouseEventAt(const CefRect& view, POINT client, uint32 modifiers) {
  CefMouseEvent event;
  event.x = ViewCoordinate(client.x, view.x);
  event.y = ViewCoordinate(client.y, view.y);
  event.modifiers = modifiers;
  return event;
}

// The message's client point, each coordinate a signed 16-bit value.
POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

CefKeyEvent KeyEventOf(UINT message, WPARAM wParam, LPARAM lParam, const CParentKeyboard& keys) {
  CefKeyEvent event;
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  event.type = down ? KEYEVENT_RAWKEYDOWN : up ? KEYEVENT_KEYUP : KEYEVENT_CHAR;
  event.windows_key_code = static_cast<int>(wParam);
  event.native_key_code = static_cast<int>(lParam);
  event.is_system_key = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR;
  event.modifiers = KeyEventFlags(wParam, lParam, keys);
  return event;
}

cef_mouse_button_type_t ButtonOf(UINT message) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) return MBT_LEFT;
  return message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ? MBT_RIGHT : MBT_MIDDLE;
}

// Releasing a button gives the browser focus and ends a capture its window
// holds; no modifiers are sent with the release.
void SendButtonUp(CefBrowserHost& host, const CefRect& view, UINT message, LPARAM lParam) {
  host.SendFocusEvent(true);
  if (host.GetWindowHandle() == GetCapture()) ReleaseCapture();
  host.SendMouseClickEvent(MouseEventAt(view, PointOf(lParam), 0), ButtonOf(message), true, 1);
}

// The wheel's point is on the screen; only a wheel over the parent window
// scrolls. Shift held on the parent's keyboard turns it sideways.
void SendWheel(HWND parentWnd, CefBrowserHost& host, const CefRect& view, WPARAM wParam, LPARAM lParam,
               const CParentKeyboard& keys) {
  POINT point = PointOf(lParam);
  if (WindowFromPoint(point) != parentWnd) return;
  ScreenToClient(parentWnd, &point);
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  const bool sideways = keys.IsDown(VK_SHIFT);
  host.SendMouseWheelEvent(MouseEventAt(view, point, MouseEventFlags(wParam, keys)), sideways ? delta : 0,
                           sideways ? 0 : delta);
}

}  // namespace

void TranslateInputMessage(HWND parentWnd, UINT message, CefRefPtr<CBrLifeSpanHandler> lifeSpanHandler,
                           WPARAM wParam, LPARAM lParam, CParentKeyboard& keys) {
  CEF_REQUIRE_UI_THREAD();
  // The keyboard takes in every message, also one that no browser gets: a
  // key released before the browser came is not held after it.
  keys.Observe(message, wParam, lParam);
  CefRefPtr<CefBrowser> browser = lifeSpanHandler->GetBrowser();
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  const CefRect& view = lifeSpanHandler->ViewRect();
  if (!host) return;
  switch (message) {
    case WM_SETFOCUS: case WM_KILLFOCUS:
      return host->SendFocusEvent(message == WM_SETFOCUS);
    case WM_CANCELMODE: case WM_CAPTURECHANGED:
      return host->SendCaptureLostEvent();
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      return host->SendKeyEvent(KeyEventOf(message, wParam, lParam, keys));
    case WM_MOUSEMOVE:
      return host->SendMouseMoveEvent(MouseEventAt(view, PointOf(lParam), MouseEventFlags(wParam, keys)), false);
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      return host->SendMouseClickEvent(MouseEventAt(view, PointOf(lParam), MouseEventFlags(wParam, keys)),
                                       ButtonOf(message), false, 1);
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      return SendButtonUp(*host, view, message, lParam);
    case WM_MOUSEWHEEL:
      return SendWheel(parentWnd, *host, view, wParam, lParam, keys);
    case WM_MOUSELEAVE:  // at the view's own (0, 0)
      return host->SendMouseMoveEvent(MouseEventAt(CefRect(), POINT{0, 0}, MouseEventFlags(wParam, keys)), true);
    default:
      return;
  }
}
