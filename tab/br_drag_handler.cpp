/*
 * Returns true for each entering drag, which CEF takes as cancelling it.
 */
#include "tab/br_drag_handler.h"

#include "include/wrapper/cef_helpers.h"

bool CBrDragHandler::OnDragEnter(CefRefPtr<CefBrowser>, CefRefPtr<CefDragData>, DragOperationsMask) {
  CEF_REQUIRE_UI_THREAD();
  return true;
}
