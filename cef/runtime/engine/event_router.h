#pragma once

#include <functional>
#include <map>
#include <string>

#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

typedef std::function<void(const std::string& method, Json& params)> SessionListener;

// Hands each event of the engine to the listener of its session, or to
// the browser-level listener for events without one. Runs on the reader
// thread; listeners may be added and removed from any thread.
class EventRouter {
 public:
  explicit EventRouter(SessionListener browserListener) : browserListener_(std::move(browserListener)) {}

  void Route(const std::string& sessionId, const std::string& method, Json& params);
  void Add(const std::string& sessionId, SessionListener listener);
  void Remove(const std::string& sessionId);

 private:
  const SessionListener browserListener_;
  Mutex lock_;  // guards sessions_
  std::map<std::string, SessionListener> sessions_;
};

}  // namespace cef_runtime
