/*
 * Asks the engine to report page targets, and turns the crash events that follow into a framework
 * status and a log text.
 */
#include "runtime/engine/renderer_ends.h"

namespace cef_runtime {

void WatchRendererEnds(DevToolsConnection& engine) {
  engine.Send("Target.setDiscoverTargets", {{"discover", true}, {"filter", Json::array({{{"type", "page"}}})}});
}

cef_termination_status_t TerminationStatusOf(const Json& params) {
  // An event without a status counts as a crash.
  return params.value("status", std::string()) == "killed" ? TS_PROCESS_WAS_KILLED : TS_PROCESS_CRASHED;
}

std::string DescribeRendererEnd(const Json& params) {
  return params.value("status", std::string("unknown")) + " (" + std::to_string(params.value("errorCode", 0)) + ")";
}

}  // namespace cef_runtime
