#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace cef_runtime {

typedef nlohmann::json Json;

struct DevToolsReply {
  bool ok = false;
  Json result;        // the command's result when ok
  std::string error;  // the engine's error message, or why no reply came
};

typedef std::function<void(const DevToolsReply&)> ReplyHandler;
// sessionId is empty for the browser's own events.
typedef std::function<void(const std::string& sessionId, const std::string& method, Json& params)> EventSink;

// The DevTools protocol over the engine's pipe: NUL-terminated JSON
// messages, commands with ids and their replies, events. One reader thread
// delivers replies and events in the engine's order; handlers and the sink
// run on it and must not block.
class DevToolsConnection {
 public:
  // Takes both handles.
  DevToolsConnection(HANDLE toEngine, HANDLE fromEngine, EventSink sink);
  // Closes the pipe and joins the reader.
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  // Any thread. `onReply` (may be empty) runs on the reader thread, also
  // with an error when the engine is gone.
  void Send(const std::string& method, Json params, const std::string& sessionId = {}, ReplyHandler onReply = {});
  // Blocks the calling thread (never the reader) for the reply, at most
  // `timeoutMs`.
  DevToolsReply Call(const std::string& method, Json params, const std::string& sessionId, DWORD timeoutMs);
  // From now on the engine's end is no failure (it was asked to end).
  void ExpectEnd();
  // Closes the engine's input: the engine ends.
  void CloseInput();
  // Waits until the engine has closed its side, at most `timeoutMs`.
  bool WaitClosed(DWORD timeoutMs);

 private:
  static DWORD WINAPI ReaderMain(void* self);
  void ReadLoop();
  void Dispatch(std::string& text);
  void FailPending(const std::string& why);
  bool Write(const std::string& message);

  HANDLE toEngine_;
  HANDLE fromEngine_;
  const EventSink sink_;
  HANDLE closedEvent_;
  std::atomic<bool> closed_{false};
  std::atomic<bool> endExpected_{false};

  // Guards the write end, so that messages from several threads do not
  // interleave.
  std::mutex writeLock_;
  // Guards nextId_ and pending_.
  std::mutex pendingLock_;
  uint64_t nextId_ = 0;
  std::map<uint64_t, ReplyHandler> pending_;

  HANDLE reader_;
};

}  // namespace cef_runtime
