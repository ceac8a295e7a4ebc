/*
 * Works out the menu's type flags from which facts the data holds, and answers that there are no
 * spelling suggestions.
 */
#include "runtime/popups/context_menu_params_impl.h"

namespace cef_runtime {

CefContextMenuParams::TypeFlags ContextMenuParamsImpl::GetTypeFlags() {
  int flags = CM_TYPEFLAG_NONE;
  if (!data_.pageUrl.empty()) flags |= CM_TYPEFLAG_PAGE;
  if (!data_.frameUrl.empty()) flags |= CM_TYPEFLAG_FRAME;
  if (!data_.linkUrl.empty()) flags |= CM_TYPEFLAG_LINK;
  if (data_.mediaType != CM_MEDIATYPE_NONE) flags |= CM_TYPEFLAG_MEDIA;
  if (!data_.selectionText.empty()) flags |= CM_TYPEFLAG_SELECTION;
  if (data_.editable) flags |= CM_TYPEFLAG_EDITABLE;
  return static_cast<TypeFlags>(flags);
}

// The list is cleared so that a caller reusing one does not take old entries for suggestions.
bool ContextMenuParamsImpl::GetDictionarySuggestions(std::vector<CefString>& suggestions) {
  suggestions.clear();
  return false;
}

}  // namespace cef_runtime
