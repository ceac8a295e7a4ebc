/*
 * Sorts attach and detach events on the reader thread. Targets that are no page, popups and
 * detaches go straight to their handlers, while a page without an opener is parked under its
 * target id until ClaimSession takes it. The lock covers only that map, so handlers run without
 * it.
 */
#include "runtime/engine/target_watcher.h"
#include "runtime/engine/unkept_targets.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/reader_thread.h"

namespace cef_runtime {

void TargetWatcher::OnEvent(const std::string& method, Json& params) {
  REQUIRE_READER_THREAD();
  if (method == "Target.attachedToTarget") {
    // A session the layer asked for itself (the developer tools' of a
    // page it has) is no new page.
    if (!params.value("waitingForDebugger", false)) return;
    if (!IsPageTarget(params)) return onOther_(params);
    const Json& info = params["targetInfo"];
    const std::string targetId = info.value("targetId", std::string());
    const std::string sessionId = params.value("sessionId", std::string());
    const std::string openerId = info.value("openerId", std::string());
    if (!openerId.empty()) return onPopup_(openerId, targetId, sessionId);
    std::lock_guard<Mutex> hold(lock_);
    unclaimed_[targetId] = sessionId;
    attached_.notify_all();
  } else if (method == "Target.detachedFromTarget") {
    onDetached_(params.value("sessionId", std::string()));
  }
}

std::optional<std::string> TargetWatcher::ClaimSession(const std::string& targetId, DWORD timeoutMs) {
  std::unique_lock<Mutex> hold(lock_);
  // The map is checked before waiting, so an attachment that came first is found too. Called on
  // the reader thread, this would block the very event it waits for.
  if (!attached_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return unclaimed_.count(targetId) > 0; })) {
    return std::nullopt;
  }
  std::string sessionId = unclaimed_[targetId];
  unclaimed_.erase(targetId);
  return sessionId;
}

void TargetWatcher::ForgetUnclaimedTargets() {
  std::lock_guard<Mutex> hold(lock_);
  unclaimed_.clear();
}

}  // namespace cef_runtime
