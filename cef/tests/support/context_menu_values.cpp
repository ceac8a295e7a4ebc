/*
 * Builds menu models and menu parameters from the runtime's own implementation classes, so that a
 * handler can be given them directly.
 */
#include "support/context_menu_values.h"

#include "runtime/popups/context_menu_params_impl.h"
#include "runtime/popups/menu_model_impl.h"

namespace testing_support {

CefRefPtr<CefMenuModel> NewMenuModel() { return new cef_runtime::MenuModelImpl(); }

// The flags themselves are not stored; each bit fills the matching field. PAGE | LINK, for
// example, sets pageUrl and linkUrl, while editable becomes false.
CefRefPtr<CefContextMenuParams> NewMenuParams(int typeFlags) {
  cef_runtime::ContextMenuData data;
  if (typeFlags & CM_TYPEFLAG_PAGE) data.pageUrl = "http://127.0.0.1/page.html";
  if (typeFlags & CM_TYPEFLAG_FRAME) data.frameUrl = "http://127.0.0.1/frame.html";
  if (typeFlags & CM_TYPEFLAG_LINK) data.linkUrl = "http://127.0.0.1/link.html";
  if (typeFlags & CM_TYPEFLAG_MEDIA) data.mediaType = CM_MEDIATYPE_IMAGE;
  if (typeFlags & CM_TYPEFLAG_SELECTION) data.selectionText = "selected";
  data.editable = (typeFlags & CM_TYPEFLAG_EDITABLE) != 0;
  return new cef_runtime::ContextMenuParamsImpl(data);
}

}  // namespace testing_support
