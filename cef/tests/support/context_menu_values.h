#pragma once

// The framework's context-menu values as the layer makes them, for tests
// of context-menu handlers.

#include "include/cef_context_menu_handler.h"

namespace testing_support {

// An empty menu model.
CefRefPtr<CefMenuModel> NewMenuModel();
// What a menu was opened on, such that GetTypeFlags() is `typeFlags`
// (CM_TYPEFLAG_ bits).
CefRefPtr<CefContextMenuParams> NewMenuParams(int typeFlags);

}  // namespace testing_support
