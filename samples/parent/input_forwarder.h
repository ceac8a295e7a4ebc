#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "samples/parent/browser_view.h"
#include "samples/parent/host_channel.h"

// Forwards the window's mouse, keyboard and focus messages to the browser
// they are for, unchanged (client coordinates: the host subtracts the
// view's origin): the mouse to the browser under it, or to the one that
// holds the capture since a button went down in it; keys and focus to the
// active browser, the one last clicked. Used on the window's thread only.
class InputForwarder {
 public:
  using Views = std::vector<std::unique_ptr<BrowserView>>;
  InputForwarder(HostChannel& channel, const Views& views) : m_channel(channel), m_views(views) {}

  // True when `message` was input and has been dealt with; the window
  // procedure then returns 0.
  bool Forward(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BrowserView* Active() const { return m_active; }
  // Makes `view` the browser that keys go to; the focus moves with it.
  void Activate(HWND window, BrowserView* view);
  // The browser under a client point, if any.
  BrowserView* At(POINT client) const;

 private:
  void MouseMove(HWND window, WPARAM wParam, LPARAM lParam);
  void ButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ButtonUp(UINT message, WPARAM wParam, LPARAM lParam);
  void Send(BrowserView* view, UINT message, WPARAM wParam, LPARAM lParam);

  HostChannel& m_channel;
  const Views& m_views;
  BrowserView* m_active = nullptr;
  BrowserView* m_hovered = nullptr;   // told of the mouse's moves; told when it leaves
  BrowserView* m_captured = nullptr;  // holds the mouse while a button is down
  bool m_trackingLeave = false;       // TrackMouseEvent asked for WM_MOUSELEAVE
};
