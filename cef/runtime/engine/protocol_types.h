#pragma once

// The protocol's values, for the parts that read or build its messages
// without talking to the engine themselves (devtools_connection.h is the
// connection).

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace cef_runtime {

typedef nlohmann::json Json;

struct DevToolsReply {
  bool ok = false;
  // The command's result when ok; else an empty object, so that a handler
  // that reads it without looking at `ok` finds its defaults.
  Json result = Json::object();
  std::string error;  // the engine's error message, or why no reply came
  int errorCode = 0;  // the engine's error code; 0 when no reply came
};

typedef std::function<void(const DevToolsReply&)> ReplyHandler;
// sessionId is empty for the browser's own events.
typedef std::function<void(const std::string& sessionId, const std::string& method, Json& params)> EventSink;
// The engine has closed its side; `expected` when it was asked to end.
typedef std::function<void(bool expected)> EndHandler;

}  // namespace cef_runtime
