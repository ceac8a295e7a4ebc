/*
 * Decides which browser an input message belongs to and passes it on through HostChannel::Input.
 * Three pointers carry the state between messages: the active view for keys, the hovered one that
 * is owed a leave message, and the captured one that overrides the hit test while a button is
 * held. They point at views owned by the caller's list, so a view must not be destroyed while one
 * of them refers to it.
 */
#include "samples/parent/input_forwarder.h"

#include <windowsx.h>

#include <utility>

namespace {

constexpr WPARAM kAnyButton = MK_LBUTTON | MK_MBUTTON | MK_RBUTTON;

// The coordinates are read as signed: with the mouse captured, a point left of the window has a
// negative x, such as 0xFFFB for -5.
POINT ClientPoint(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

bool InputForwarder::Forward(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: MouseMove(window, wParam, lParam); return true;
    case WM_MOUSELEAVE:
      // Windows drops the tracking request once it has delivered this message, so the next
      // MouseMove has to ask again.
      m_trackingLeave = false;
      if (!m_captured) Send(std::exchange(m_hovered, nullptr), message, wParam, lParam);
      return true;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      ButtonDown(window, message, wParam, lParam);
      return true;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: ButtonUp(message, wParam, lParam); return true;
    case WM_CAPTURECHANGED:  // taken away from us: our own release clears m_captured first
      Send(std::exchange(m_captured, nullptr), message, wParam, lParam);
      return true;
    case WM_MOUSEWHEEL: {  // lParam holds screen coordinates
      POINT point = ClientPoint(lParam);
      ScreenToClient(window, &point);
      // The converted point only picks the browser; lParam goes out still in screen coordinates.
      Send(At(point), message, wParam, lParam);
      return true;
    }
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SETFOCUS: case WM_KILLFOCUS:
      Send(m_active, message, wParam, lParam);
      return true;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      Send(m_active, message, wParam, lParam);
      return false;  // Alt+F4 and the window menu still work
    default: return false;
  }
}

void InputForwarder::Activate(HWND window, BrowserView* view) {
  if (view == m_active) return;
  // If the window lacks the focus, nothing is sent now: the later WM_SETFOCUS reaches the new
  // active view through Forward.
  const bool focused = GetFocus() == window;
  if (focused) Send(m_active, WM_KILLFOCUS, 0, 0);
  m_active = view;
  if (focused) Send(m_active, WM_SETFOCUS, 0, 0);
}

BrowserView* InputForwarder::At(POINT client) const {
  for (const auto& view : m_views) {
    if (view->Contains(client)) return view.get();
  }
  return nullptr;
}

void InputForwarder::MouseMove(HWND window, WPARAM wParam, LPARAM lParam) {
  BrowserView* target = m_captured ? m_captured : At(ClientPoint(lParam));
  // Windows reports the mouse leaving the window, not crossing from one view to another within it,
  // so that leave message is made here.
  if (target != m_hovered) Send(std::exchange(m_hovered, target), WM_MOUSELEAVE, 0, 0);
  if (target && !m_trackingLeave) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
    m_trackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  Send(target, WM_MOUSEMOVE, wParam, lParam);
}

void InputForwarder::ButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A second button pressed during a drag stays with the browser that holds the capture, wherever
  // the pointer is.
  BrowserView* target = m_captured ? m_captured : At(ClientPoint(lParam));
  if (!target) return;
  SetFocus(window);  // keys go to the page from now on, not to a text box of ours
  // The window has the focus by now, so a change of browser sends WM_KILLFOCUS to the old one and
  // WM_SETFOCUS to the new one.
  Activate(window, target);
  m_captured = target;
  SetCapture(window);
  Send(target, message, wParam, lParam);
}

void InputForwarder::ButtonUp(UINT message, WPARAM wParam, LPARAM lParam) {
  Send(m_captured ? m_captured : At(ClientPoint(lParam)), message, wParam, lParam);
  // wParam lists the buttons still down. If left is released while right is held, it contains
  // MK_RBUTTON and the capture stays until right is released too.
  if (m_captured && !(wParam & kAnyButton)) {
    m_captured = nullptr;
    ReleaseCapture();
  }
}

void InputForwarder::Send(BrowserView* view, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null view is normal here, for instance when the mouse is over no browser, and the message is
  // then dropped.
  if (view) m_channel.Input(view->Id(), message, wParam, lParam);
}
