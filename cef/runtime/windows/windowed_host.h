#pragma once

#include <windows.h>

#include <memory>

#include "include/internal/cef_win.h"
#include "runtime/windows/window_input.h"
#include "runtime/windows/window_view.h"

namespace cef_runtime {

class PageHost;

// The windows of a windowed browser, made as CefWindowInfo says: the
// browser's window (a child of the given parent, which may belong to
// another process, or a top-level window it owns) and, filling it, the
// view window that shows the page and takes its input. The view is the
// browser window's first child, as in the framework. The view follows
// the browser window's size, and the page the view's. Destroying the
// browser window (its parent going, say) ends the browser. TID_UI.
class WindowedHost {
 public:
  explicit WindowedHost(PageHost* browser) : browser_(browser) {}
  ~WindowedHost();
  WindowedHost(const WindowedHost&) = delete;
  WindowedHost& operator=(const WindowedHost&) = delete;

  // False when the windows could not be made.
  bool Create(const CefWindowInfo& info);
  HWND Window() const { return window_; }
  CefRefPtr<CefRenderHandler> View() const { return view_.get(); }
  // Brings a top-level browser window forward (restored when minimized).
  void BringForward();
  // The browser has ended: its windows go.
  void Destroy();

 private:
  static void RegisterClasses();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnViewMessage(HWND view, UINT message, WPARAM wParam, LPARAM lParam);

  PageHost* const browser_;
  HWND window_ = nullptr;  // null once destroyed
  HWND viewWindow_ = nullptr;
  CefRefPtr<WindowView> view_;
  std::unique_ptr<WindowInput> input_;
  bool destroying_ = false;  // the browser itself destroys the windows
};

}  // namespace cef_runtime
