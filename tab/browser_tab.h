#pragma once

#include <windows.h>

#include "include/cef_browser.h"
#include "manager/ptr_base.h"

// One browser that the host runs for the parent, named by the browser id
// the parent chose. The browser manager holds each tab through a CefRefPtr
// and calls every operation on the main thread (CEF's UI thread), except
// CloseBrowser, which may come from any thread. The order of the
// operations is the interface's slot order.
class CBrowserTab : public CPtrBase {
 public:
  // Loads `url` in the main frame.
  virtual void LoadUrl(CefString url) = 0;
  // Closes the browser with force, on the UI thread.
  virtual void CloseBrowser() = 0;
  virtual void Reload(bool ignoreCache) = 0;
  virtual void NotifyMoveStarted() = 0;
  // Creates the browser under `parent`, always on an empty page: pages
  // arrive through LoadUrl. `rect` places a windowed browser.
  virtual void CreateBrowser(HWND parent, CefString url, bool windowless, RECT rect) = 0;
  virtual void NotifyMoveOrResizeStarted() = 0;
  virtual void ShowDevTools() = 0;
  // Turns one forwarded window message into browser input.
  virtual void HandleInputMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The view rectangle in the parent window's client coordinates: its size
  // is what the browser paints, its origin is subtracted from forwarded
  // mouse positions.
  virtual void SetRect(int x, int y, int width, int height) = 0;
  // The rectangle last set; valid while the tab lives.
  virtual const CefRect* GetRect() = 0;
  // The tab's browser; null before creation.
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;

 protected:
  ~CBrowserTab() override {}
};
