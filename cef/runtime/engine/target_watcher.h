#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/engine/devtools_connection.h"
#include "runtime/threads/condition_variable.h"

namespace cef_runtime {

// The engine's pages as they are attached (every new page is attached
// automatically and waits, not yet running, until its browser is set up)
// and detached; sessions attached on request are not new pages. Events
// arrive on the reader thread.
class TargetWatcher {
 public:
  // A page opened by another page: (opener target, new target). True
  // when it was taken as a popup.
  typedef std::function<bool(const std::string&, const std::string&)> PopupHandler;
  typedef std::function<void(const std::string& sessionId)> DetachHandler;

  TargetWatcher(PopupHandler onPopup, DetachHandler onDetached)
      : onPopup_(std::move(onPopup)), onDetached_(std::move(onDetached)) {}

  void OnEvent(const std::string& method, Json& params);
  // The session of a page created with Target.createTarget, once it is
  // attached; empty after `timeoutMs`.
  std::optional<std::string> ClaimSession(const std::string& targetId, DWORD timeoutMs);
  // Forgets the pages nobody claimed (the one the engine opens at its
  // start).
  void ForgetUnclaimedTargets();

 private:
  const PopupHandler onPopup_;
  const DetachHandler onDetached_;
  Mutex lock_;  // guards unclaimed_
  ConditionVariable attached_;
  std::map<std::string, std::string> unclaimed_;  // target id -> session id
};

}  // namespace cef_runtime
