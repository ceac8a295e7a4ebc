#pragma once

#include <windows.h>

#include <cstdint>

#include "include/cef_render_handler.h"
#include "tab/handler_base.h"
#include "tab/pixel_copy.h"

// Paints a windowless browser into the shared pixel memory that the parent
// created for it ("CEF_BROWSER_FILEMAPIING_<browser id>"): rows of the view
// width, BGRA, top row first, popups (a select box's list) drawn over the
// view. After each frame but the first it raises FramePaintedSignal and
// posts 0xF700 to the parent window. Everything runs on CEF's UI thread,
// where the tab also sets the view rectangle.
//
// GetScreenInfo, StartDragging, UpdateDragCursor and OnScrollOffsetChanged
// keep the interface's defaults: CEF's screen, no drags, nothing to do.
class CBrRenderHandler : public CefRenderHandler, public CHandlerBase {
 public:
  // Opens the browser's mapping; it stays null when the parent has none.
  explicit CBrRenderHandler(int32_t id);

  // CefRenderHandler methods:
  bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX, int& screenY) override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirtyRects, const void* buffer,
               int width, int height) override;
  void OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor, CursorType type,
                      const CefCursorInfo& custom_cursor_info) override;

 private:
  ~CBrRenderHandler() override;

  // Maps the pixel memory through a DIB section on the mapping (private
  // memory when there is no mapping); false when that failed.
  bool MapPixelMemory();
  // The part of the pixel memory that holds the view: its rows at the view
  // width, as many as fit.
  TargetPixels ViewPixels() const;
  // Copies the dirty rectangles in order; false when one touches the shown
  // popup, which stops the paint there.
  bool CopyDirtyRects(const SourcePixels& frame, const RectList& dirtyRects);
  bool TouchesPopup(const CefRect& rect) const;

  HANDLE m_mapping = nullptr;
  // Null until a paint has mapped it; 3200 × 3200 × 4 bytes after.
  uint8_t* m_pixels = nullptr;
  HBITMAP m_bitmap = nullptr;
  // The popup as CEF placed it (view coordinates), moved into the view
  // and cut at its right and bottom edges; empty while hidden.
  CefRect m_clampedPopupRect;

  IMPLEMENT_REFCOUNTING(CBrRenderHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrRenderHandler);
};
