#pragma once

#include <windows.h>

#include "include/cef_render_handler.h"

namespace cef_runtime {

// What a windowed browser paints into its view window: the layer's own
// render handler for it. Frames are kept in a bitmap of the view's size
// and only their changed rectangles are invalidated; WM_PAINT draws the
// bitmap and the popup (a select's list, a context menu) over it with
// GDI. TID_UI, the thread of the window.
class WindowView : public CefRenderHandler {
 public:
  explicit WindowView(HWND view) : view_(view) {}
  ~WindowView() override;

  // WM_PAINT.
  void PaintInto(HDC dc, const RECT& area);
  HCURSOR Cursor() const { return cursor_; }

  // CefRenderHandler methods:
  bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX, int& screenY) override;
  bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirtyRects, const void* buffer,
               int width, int height) override;
  void OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor, CursorType type,
                      const CefCursorInfo& custom_cursor_info) override;

 private:
  // A bitmap of BGRA pixels with a memory device context to draw it from.
  struct Layer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
  };
  static bool Resize(Layer& layer, int width, int height);
  static void Free(Layer& layer);
  static void CopyRect(Layer& layer, const void* buffer, int width, const CefRect& rect);
  void Invalidate(const CefRect& rect);

  const HWND view_;
  Layer frame_;
  Layer popup_;
  CefRect popupRect_;  // empty while no popup is shown
  HCURSOR cursor_ = LoadCursorW(nullptr, IDC_ARROW);

  IMPLEMENT_REFCOUNTING(WindowView);
};

}  // namespace cef_runtime
