#pragma once

#include <string>

#include "runtime/engine/devtools_connection.h"

namespace cef_runtime {

// Targets that the engine attaches without the layer keeping them: workers
// of every kind, and pages no browser takes. Every attached target is
// told to wait for the debugger, and a waiting target can hold others (a
// worker its page's scripts, a page opened by script its opener's
// renderer), so these are let run at once. Their sessions stay attached
// and silent (no domain is enabled on them) until the target ends.
// Any thread: they only send commands (a popup refused on TID_IO is
// dismissed there).

// Whether an attached target is a frame of its page (an iframe in a
// process of its own), which its page's session keeps.
bool IsFrameTarget(const Json& attached);
// Whether it is a page, which a browser may take.
bool IsPageTarget(const Json& attached);
// Lets a target of a Target.attachedToTarget run when it waits.
void LetRun(DevToolsConnection& engine, const Json& attached);
// Lets a page that waits go and closes it: it never loads.
void Dismiss(DevToolsConnection& engine, const std::string& targetId, const std::string& sessionId);

}  // namespace cef_runtime
