#pragma once

#include "include/cef_render_process_handler.h"

namespace cef_runtime {

// Whether `handler` has an OnBeforeNavigation of its own: watching every
// navigation costs the engine a round trip each, which an application
// with the default gets nothing for.
bool OverridesBeforeNavigation(CefRefPtr<CefRenderProcessHandler> handler);

}  // namespace cef_runtime
