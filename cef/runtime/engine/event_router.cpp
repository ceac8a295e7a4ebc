/*
 * Looks up the listener for an event by its session and calls it; an event for an unknown session
 * is dropped.
 */
#include "runtime/engine/event_router.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/reader_thread.h"

namespace cef_runtime {

void EventRouter::Route(const std::string& sessionId, const std::string& method, Json& params) {
  REQUIRE_READER_THREAD();
  if (sessionId.empty()) {
    browserListener_(method, params);
    return;
  }
  SessionListener listener;
  {
    std::lock_guard<Mutex> hold(lock_);
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end()) return;
    // Copied so that the call below runs outside lock_: the listener may then add or remove
    // sessions, and erasing its own entry does not destroy the function being run.
    listener = it->second;
  }
  listener(method, params);
}

void EventRouter::Add(const std::string& sessionId, SessionListener listener) {
  std::lock_guard<Mutex> hold(lock_);
  sessions_[sessionId] = std::move(listener);
}

void EventRouter::Remove(const std::string& sessionId) {
  std::lock_guard<Mutex> hold(lock_);
  sessions_.erase(sessionId);
}

}  // namespace cef_runtime
