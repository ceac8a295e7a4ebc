#include "tab/br_context_menu_handler.h"

#include "include/wrapper/cef_helpers.h"

// Menus on a page or frame lose their items; menus on links, media,
// selections and editable fields keep CEF's.
void CBrContextMenuHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                CefRefPtr<CefContextMenuParams> params,
                                                CefRefPtr<CefMenuModel> model) {
  CEF_REQUIRE_UI_THREAD();
  if ((params->GetTypeFlags() & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) && model->GetCount() > 0) model->Clear();
}
