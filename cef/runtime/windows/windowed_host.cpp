/*
 * Creates the two nested windows of a windowed browser and turns their messages into calls on the
 * browser, the view and the input handler. Create stores the host's pointer in each window's user
 * data, and the static window procedures read it back to reach the member handlers; messages that
 * come before it is stored get default handling. Size flows inwards: the outer window's WM_SIZE
 * moves the view window, whose own WM_SIZE tells the page. Either side may begin the end, and
 * destroying_ tells the browser's own teardown from a window destroyed from outside.
 */
#include "runtime/windows/windowed_host.h"

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/page_host.h"

namespace cef_runtime {

namespace {

constexpr wchar_t kWindowClass[] = L"CefBrowserWindow";
constexpr wchar_t kViewClass[] = L"CefBrowserView";

// Null until Create has stored the pointer and again from WM_NCDESTROY on, so callers must check
// the result.
template <class T>
T* FromWindow(HWND window) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

// The browser's last reference may go on any thread; its windows are gone
// by then (Finish destroyed them on TID_UI) unless it never finished.
WindowedHost::~WindowedHost() {
  if (window_) Destroy();
}

void WindowedHost::RegisterClasses() {
  // The static's initializer runs once per process, so later browsers reuse both classes.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    // The view sets the page's cursor itself and counts double clicks.
    windowClass.style = CS_DBLCLKS;
    windowClass.hCursor = nullptr;
    windowClass.lpfnWndProc = ViewProc;
    windowClass.lpszClassName = kViewClass;
    RegisterClassExW(&windowClass);
    return true;
  }();
  (void)registered;
}

bool WindowedHost::Create(const CefWindowInfo& info) {
  CEF_REQUIRE_UI_THREAD();
  RegisterClasses();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  window_ = CreateWindowExW(info.ex_style, kWindowClass, CefString(&info.window_name).ToWString().c_str(), info.style,
                            info.x, info.y, info.width, info.height, info.parent_window, info.menu, instance, nullptr);
  if (!window_) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // A WM_SIZE sent during creation came before the pointer was stored, so the view takes its
  // starting size from the client area.
  RECT client{};
  GetClientRect(window_, &client);
  viewWindow_ = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                                client.bottom, window_, nullptr, instance, nullptr);
  if (!viewWindow_) {
    Destroy();
    return false;
  }
  view_ = new WindowView(viewWindow_);
  input_ = std::make_unique<WindowInput>(viewWindow_);
  // Stored last, so that the member handler only runs once view_ and input_ exist.
  SetWindowLongPtrW(viewWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void WindowedHost::BringForward() {
  CEF_REQUIRE_UI_THREAD();
  if (!window_ || (GetWindowLongW(window_, GWL_STYLE) & WS_CHILD)) return;
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
  BringWindowToTop(window_);
}

void WindowedHost::Destroy() {
  CEF_REQUIRE_UI_THREAD();
  if (!window_) return;
  // Set before DestroyWindow, which sends WM_DESTROY before it returns: the handler reads this
  // flag and clears window_, so a second Destroy does nothing.
  destroying_ = true;
  DestroyWindow(window_);
}

LRESULT CALLBACK WindowedHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowedHost* self = FromWindow<WindowedHost>(window);
  // The last message a window gets. The pointer was read above, so this message still reaches the
  // handler.
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self ? self->OnWindowMessage(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK WindowedHost::ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowedHost* self = FromWindow<WindowedHost>(window);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self ? self->OnViewMessage(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WindowedHost::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // lParam packs the client size, width in the low word: 0x02580320 is 800 by 600.
      if (viewWindow_) MoveWindow(viewWindow_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (viewWindow_) SetFocus(viewWindow_);
      return 0;
    // Claims the background is erased: the view covers the whole client area, and erasing would
    // only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE:
      // The page may keep itself open (beforeunload); the browser destroys
      // the window when it ends.
      browser_->Browser()->GetHost()->CloseBrowser(false);
      return 0;
    case WM_DESTROY:
      // Both handles are cleared before the browser is told, so a Destroy that follows from it
      // returns at once.
      window_ = nullptr;
      viewWindow_ = nullptr;
      if (!destroying_) browser_->OnWindowDestroyed();
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT WindowedHost::OnViewMessage(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      browser_->Browser()->GetHost()->WasResized();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(view, &paint);
      if (view_) view_->PaintInto(dc, paint.rcPaint);
      EndPaint(view, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && view_) {
        SetCursor(view_->Cursor());
        return TRUE;
      }
      break;
    default: {
      bool passOn = false;
      // Handled input may still ask for the default processing through passOn; only handled input
      // without it stops here.
      if (input_ && input_->Handle(*browser_->Browser()->GetHost(), message, wParam, lParam, passOn) && !passOn) {
        return 0;
      }
      break;
    }
  }
  return DefWindowProcW(view, message, wParam, lParam);
}

}  // namespace cef_runtime
