#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_drag_data.h"

// The default implementations name their parameters for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// The view of a windowless browser. Every method runs on TID_UI. Popup
// widgets (the list of a <select>, a context menu) are painted apart:
// OnPopupShow(true), OnPopupSize with their place in the view, then
// OnPaint(PET_POPUP) whenever they change, and OnPopupShow(false).
class CefRenderHandler : public virtual CefBase {
 public:
  typedef cef_cursor_type_t CursorType;
  typedef cef_drag_operations_mask_t DragOperation;
  typedef cef_drag_operations_mask_t DragOperationsMask;
  typedef cef_paint_element_type_t PaintElementType;
  typedef std::vector<CefRect> RectList;

  // The window's place on the screen, in screen coordinates.
  virtual bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) { return false; }
  // The view's size (x and y are not used). False: the view has no size
  // yet and nothing is painted.
  virtual bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) = 0;
  // Screen coordinates of a view point; (0, 0) places the view.
  virtual bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX, int& screenY) {
    return false;
  }
  // False leaves the defaults (scale 1, the root screen rectangle).
  virtual bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) { return false; }
  virtual void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {}
  virtual void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) {}
  // A frame: `buffer` holds width × height premultiplied BGRA pixels, rows
  // top first; `dirtyRects` are the parts that changed since the previous
  // frame. The buffer is valid only during the call.
  virtual void OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirtyRects,
                       const void* buffer, int width, int height) = 0;
  virtual void OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor, CursorType type,
                              const CefCursorInfo& custom_cursor_info) {}
  // Never called: windowless browsers of this layer start no drags.
  virtual bool StartDragging(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                             DragOperationsMask allowed_ops, int x, int y) {
    return false;
  }
  virtual void UpdateDragCursor(CefRefPtr<CefBrowser> browser, DragOperation operation) {}
  virtual void OnScrollOffsetChanged(CefRefPtr<CefBrowser> browser, double x, double y) {}
  // The composition of a text input method has changed: its range in the
  // element's text and the bounds of each of its characters in view
  // coordinates (empty when the composition has ended).
  virtual void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& selected_range,
                                            const RectList& character_bounds) {}
};

#pragma GCC diagnostic pop
