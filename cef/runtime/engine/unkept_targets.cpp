#include "runtime/engine/unkept_targets.h"

namespace cef_runtime {

namespace {

std::string TypeOf(const Json& attached) {
  const auto info = attached.find("targetInfo");
  return info == attached.end() ? std::string() : info->value("type", std::string());
}

}  // namespace

bool IsFrameTarget(const Json& attached) { return TypeOf(attached) == "iframe"; }

bool IsPageTarget(const Json& attached) { return TypeOf(attached) == "page"; }

void LetRun(DevToolsConnection& engine, const Json& attached) {
  if (!attached.value("waitingForDebugger", false)) return;
  engine.Send("Runtime.runIfWaitingForDebugger", {}, attached.value("sessionId", std::string()));
}

void Dismiss(DevToolsConnection& engine, const std::string& targetId, const std::string& sessionId) {
  // A page closed while it waits keeps its renderer, which may be its
  // opener's, held for good: it is let go first. So that what it was
  // opened on is never asked of the network, a load the engine holds
  // already is replaced by an empty document, and one its renderer asks
  // for once let go is held (until the page closes).
  engine.Send("Page.navigate", {{"url", "about:blank"}}, sessionId);
  engine.Send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*"}}})}}, sessionId);
  engine.Send("Runtime.runIfWaitingForDebugger", {}, sessionId);
  engine.Send("Target.closeTarget", {{"targetId", targetId}});
}

}  // namespace cef_runtime
