#pragma once

#include "include/cef_drag_handler.h"
#include "tab/handler_base.h"

// Refuses every drag into the view: nothing dropped from outside may
// navigate the page or reach it as data. Used on CEF's UI thread.
class CBrDragHandler : public CefDragHandler, public CHandlerBase {
 public:
  CBrDragHandler() = default;

  // CefDragHandler methods:
  bool OnDragEnter(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> dragData, DragOperationsMask mask) override;

 private:
  IMPLEMENT_REFCOUNTING(CBrDragHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrDragHandler);
};
