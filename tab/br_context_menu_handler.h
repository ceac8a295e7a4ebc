#pragma once

#include "include/cef_context_menu_handler.h"
#include "tab/handler_base.h"

// Keeps the page's own context menu from showing: the parent draws the
// page inside its window and offers no browser menu. Used on CEF's UI
// thread.
class CBrContextMenuHandler : public CefContextMenuHandler, public CHandlerBase {
 public:
  CBrContextMenuHandler() = default;

  // CefContextMenuHandler methods:
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;

 private:
  IMPLEMENT_REFCOUNTING(CBrContextMenuHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrContextMenuHandler);
};
