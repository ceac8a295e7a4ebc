#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "runtime/engine/protocol_types.h"
#include "runtime/threads/condition_variable.h"

namespace cef_runtime {

// The DevTools protocol over the engine's pipe: NUL-terminated JSON
// messages, commands with ids and their replies, events. One reader thread
// delivers replies and events in the engine's order; handlers and the sink
// run on it and must not block. One writer thread writes what Send queues,
// so that no caller ever waits for the engine to read: an engine that is
// gone or stopped cannot hold up the application's threads.
//
// The connection outlives the engine: after the engine has ended, Connect
// takes the pipe of a new one.
class DevToolsConnection {
 public:
  DevToolsConnection(EventSink sink, EndHandler onEnd);
  // Closes the pipe and joins both threads.
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  // Takes both handles of a newly started engine. Not while an earlier
  // engine's pipe is still open.
  void Connect(HANDLE toEngine, HANDLE fromEngine);
  // Any thread. `onReply` (may be empty) runs on the reader thread, or at
  // once with an error when the engine is gone or takes no more messages.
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
  bool Closed() const { return closed_; }

 private:
  static DWORD WINAPI ReaderMain(void* self);
  static DWORD WINAPI WriterMain(void* self);
  void ReadLoop();
  void WriteLoop();
  bool WriteAll(HANDLE pipe, const std::string& message);
  void Dispatch(std::string& text);
  void FailPending(const std::string& why);
  // Joins the threads of the last engine and closes its handles.
  void Disconnect();
  void StopWriter();

  const EventSink sink_;
  const EndHandler onEnd_;
  HANDLE closedEvent_;
  std::atomic<bool> closed_{true};
  std::atomic<bool> endExpected_{false};

  // Guards the queue of messages to write, the write end and the writer's
  // stop flag; `queued_` wakes the writer.
  Mutex writeLock_;
  ConditionVariable queued_;
  std::deque<std::string> outbox_;
  size_t outboxBytes_ = 0;
  bool writerStops_ = false;
  bool overflowLogged_ = false;
  HANDLE toEngine_ = INVALID_HANDLE_VALUE;

  // Guards nextId_ and pending_.
  Mutex pendingLock_;
  uint64_t nextId_ = 0;
  std::map<uint64_t, ReplyHandler> pending_;

  // Owned by whoever connects and disconnects (never the two threads).
  HANDLE fromEngine_ = INVALID_HANDLE_VALUE;
  HANDLE reader_ = nullptr;
  HANDLE writer_ = nullptr;
};

}  // namespace cef_runtime
