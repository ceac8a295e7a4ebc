#pragma once

#include <string>

#include "include/internal/cef_types.h"

namespace cef_runtime {

// A small script that runs in an isolated world of every frame (the page's
// own script cannot see or change it) and reports, through a binding,
// what the protocol has no event for: the title, the icon URLs, the
// cursor under the mouse and the focused element.
extern const char kAgentWorld[];
extern const char kAgentBinding[];
const char* AgentScript();

// The framework's cursor type of a CSS cursor keyword as the agent reports
// it ("pointer", "text", ...).
cef_cursor_type_t CursorTypeOf(const std::string& cssCursor);
// The system cursor that shows `type`.
HCURSOR SystemCursorOf(cef_cursor_type_t type);

}  // namespace cef_runtime
