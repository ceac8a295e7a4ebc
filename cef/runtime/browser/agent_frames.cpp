/*
 * Keeps the map from the agent world's script contexts to their frames up to date from the
 * engine's Runtime events, and asks the engine where a frame lies. OnEvent writes the map on the
 * reader thread and the lookups read it under the same lock. OffsetOf does not use the map: it
 * chains two engine queries.
 */
#include "runtime/browser/agent_frames.h"

#include <cmath>

#include "runtime/browser/browser_impl.h"
#include "runtime/browser/page_agent.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/reader_thread.h"

namespace cef_runtime {

void AgentFrames::OnEvent(const std::string& method, const Json& params) {
  REQUIRE_READER_THREAD();
  if (method == "Runtime.executionContextCreated") {
    const Json& context = params.value("context", Json::object());
    const Json& aux = context.value("auxData", Json::object());
    // Contexts of other worlds, the page's own among them, are not recorded, so FrameOf returns an
    // empty string for them.
    if (context.value("name", std::string()) != kAgentWorld) return;
    std::lock_guard<Mutex> hold(lock_);
    frames_[context.value("id", 0)] = aux.value("frameId", std::string());
  } else if (method == "Runtime.executionContextDestroyed") {
    std::lock_guard<Mutex> hold(lock_);
    frames_.erase(params.value("executionContextId", 0));
  } else if (method == "Runtime.executionContextsCleared") {
    std::lock_guard<Mutex> hold(lock_);
    frames_.clear();
  }
}

std::string AgentFrames::FrameOf(int contextId) {
  std::lock_guard<Mutex> hold(lock_);
  auto it = frames_.find(contextId);
  return it == frames_.end() ? std::string() : it->second;
}

int AgentFrames::ContextOf(const std::string& frameId) {
  std::lock_guard<Mutex> hold(lock_);
  int newest = 0;
  for (const auto& [contextId, frame] : frames_) {
    // The map is ordered by context id, so the last match is the highest one: with 3 and 7 both in
    // the frame, 7 is returned.
    if (frame == frameId) newest = contextId;
  }
  return newest;
}

void AgentFrames::OffsetOf(const std::string& frameId, OffsetHandler done) {
  if (frameId.empty()) return done(false, CefPoint());
  if (frameId == browser_->TargetId()) return done(true, CefPoint());
  // The reference keeps the browser alive until the first answer has come and the second query is
  // sent.
  CefRefPtr<BrowserImpl> browser = browser_;
  browser_->Send("DOM.getFrameOwner", {{"frameId", frameId}}, [browser, done](const DevToolsReply& owner) {
    if (!owner.ok) return done(false, CefPoint());
    browser->Send("DOM.getBoxModel", {{"backendNodeId", owner.result.value("backendNodeId", 0)}},
                  [done](const DevToolsReply& box) {
                    const Json content = box.ok ? box.result["model"].value("content", Json::array()) : Json::array();
                    if (content.size() < 2) return done(false, CefPoint());
                    // The content quad begins with the x and y of its first corner: 100.4 and 50.6
                    // become (100, 51).
                    done(true, CefPoint(static_cast<int>(std::lround(content[0].get<double>())),
                                        static_cast<int>(std::lround(content[1].get<double>()))));
                  });
  });
}

}  // namespace cef_runtime
