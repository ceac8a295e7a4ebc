#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/engine/protocol_types.h"
#include "runtime/threads/condition_variable.h"

namespace cef_runtime {

// The engine's targets as they are attached (every new one is attached
// automatically and waits, not yet running: a page until its browser is
// set up, anything else, a worker, until it is let run at once) and
// detached; sessions attached on request are not new targets. Events
// arrive on the reader thread.
class TargetWatcher {
 public:
  // A page opened by another page: (opener target, new target, its
  // session).
  typedef std::function<void(const std::string&, const std::string&, const std::string&)> PopupHandler;
  typedef std::function<void(const std::string& sessionId)> DetachHandler;
  // An attached target that is no page: the Target.attachedToTarget.
  typedef std::function<void(const Json& attached)> OtherHandler;

  TargetWatcher(PopupHandler onPopup, DetachHandler onDetached, OtherHandler onOther)
      : onPopup_(std::move(onPopup)), onDetached_(std::move(onDetached)), onOther_(std::move(onOther)) {}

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
  const OtherHandler onOther_;
  Mutex lock_;  // guards unclaimed_
  ConditionVariable attached_;
  std::map<std::string, std::string> unclaimed_;  // target id -> session id
};

}  // namespace cef_runtime
