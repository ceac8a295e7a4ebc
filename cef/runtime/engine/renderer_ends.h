#pragma once

#include <string>

#include "include/internal/cef_types.h"
#include "runtime/engine/devtools_connection.h"

namespace cef_runtime {

// The end of the process that renders a page while the engine lives on.
// The page keeps its target and its session; the engine tells the end
// (Target.targetCrashed, with how the process ended) only to a client that
// discovers targets, and renders the page again in a new process at its
// next load.

// While the engine is set up, before any page of the layer's: pages are
// the only targets the layer asks to hear of.
void WatchRendererEnds(DevToolsConnection& engine);

// How the renderer of a Target.targetCrashed event ended, as the framework
// names it. A process killed from outside (a signal that asks it to end)
// was killed; one that ended any other way (a fault, out of memory, an
// exit with an error) crashed: TS_ABNORMAL_TERMINATION stands for the end
// of the whole engine.
cef_termination_status_t TerminationStatusOf(const Json& params);

// The event's words for the log: "killed (9)".
std::string DescribeRendererEnd(const Json& params);

}  // namespace cef_runtime
