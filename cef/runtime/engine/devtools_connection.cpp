#include "runtime/engine/devtools_connection.h"

#include <memory>
#include <utility>
#include <vector>

#include "runtime/common/byte_search.h"
#include "runtime/common/log.h"
#include "runtime/engine/message_parser.h"
#include "runtime/threads/condition_variable.h"
#include "runtime/threads/reader_thread.h"

namespace cef_runtime {

namespace {

constexpr DWORD kReadChunk = 1 << 20;
// What may wait for an engine that does not read: past this, messages are
// refused (a stopped engine would otherwise take all memory).
constexpr size_t kMaxOutboxBytes = 64 << 20;
// How long an engine's reader may take to see the pipe close when asked.
constexpr DWORD kCloseWaitMs = 5000;
// How often, and how many times, a blocked write is cancelled.
constexpr DWORD kCancelPauseMs = 100;
constexpr int kCancelTries = 50;

}  // namespace

DevToolsConnection::DevToolsConnection(EventSink sink, EndHandler onEnd)
    : sink_(std::move(sink)), onEnd_(std::move(onEnd)), closedEvent_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}

DevToolsConnection::~DevToolsConnection() {
  Disconnect();
  CloseHandle(closedEvent_);
}

void DevToolsConnection::Connect(HANDLE toEngine, HANDLE fromEngine) {
  Disconnect();
  {
    std::lock_guard<Mutex> hold(writeLock_);
    toEngine_ = toEngine;
    writerStops_ = false;
    overflowLogged_ = false;
  }
  fromEngine_ = fromEngine;
  endExpected_ = false;
  ResetEvent(closedEvent_);
  {
    std::lock_guard<Mutex> hold(pendingLock_);
    closed_ = false;
  }
  reader_ = CreateThread(nullptr, 0, ReaderMain, this, 0, nullptr);
  writer_ = CreateThread(nullptr, 0, WriterMain, this, 0, nullptr);
}

void DevToolsConnection::Disconnect() {
  if (!reader_) return;
  CloseInput();
  // A reader still blocked on a live engine is woken by closing its end.
  if (!WaitClosed(kCloseWaitMs)) CancelSynchronousIo(reader_);
  WaitForSingleObject(reader_, INFINITE);
  CloseHandle(reader_);
  reader_ = nullptr;
  CloseHandle(fromEngine_);
  fromEngine_ = INVALID_HANDLE_VALUE;
}

void DevToolsConnection::Send(const std::string& method, Json params, const std::string& sessionId,
                              ReplyHandler onReply) {
  uint64_t id;
  bool open;
  {
    std::lock_guard<Mutex> hold(pendingLock_);
    open = !closed_;
    id = ++nextId_;
    if (onReply && open) pending_.emplace(id, onReply);
  }
  if (!open) {
    if (onReply) onReply(DevToolsReply{false, Json::object(), "the engine is not running"});
    return;
  }
  Json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? Json::object() : std::move(params)}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  // The terminating NUL travels with the message.
  std::string text = message.dump();
  text.push_back('\0');
  bool queued = false;
  {
    std::lock_guard<Mutex> hold(writeLock_);
    if (!writerStops_ && outboxBytes_ + text.size() <= kMaxOutboxBytes) {
      outboxBytes_ += text.size();
      outbox_.push_back(std::move(text));
      queued = true;
    } else if (!writerStops_ && !overflowLogged_) {
      overflowLogged_ = true;
      CEF_LOG(kError) << "the engine reads no messages; " << (outboxBytes_ >> 20) << " MB wait for it, new ones are refused";
    }
  }
  if (queued) {
    queued_.notify_one();
    return;
  }
  if (!onReply) return;
  ReplyHandler handler;
  {
    std::lock_guard<Mutex> hold(pendingLock_);
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // already failed by the reader
    handler = std::move(it->second);
    pending_.erase(it);
  }
  handler(DevToolsReply{false, Json::object(), "the engine takes no messages"});
}

DevToolsReply DevToolsConnection::Call(const std::string& method, Json params, const std::string& sessionId,
                                       DWORD timeoutMs) {
  // The reply would come on the thread that waits for it.
  REQUIRE_NOT_READER_THREAD();
  struct Waiter {
    Mutex lock;
    ConditionVariable done;
    bool ready = false;
    DevToolsReply reply;
  };
  auto waiter = std::make_shared<Waiter>();
  Send(method, std::move(params), sessionId, [waiter](const DevToolsReply& reply) {
    std::lock_guard<Mutex> hold(waiter->lock);
    waiter->reply = reply;
    waiter->ready = true;
    waiter->done.notify_all();
  });
  std::unique_lock<Mutex> hold(waiter->lock);
  if (!waiter->done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return waiter->ready; })) {
    CEF_LOG(kWarning) << "no reply to " << method << " within " << timeoutMs << " ms";
    return DevToolsReply{false, Json::object(), "no reply in time"};
  }
  return waiter->reply;
}

void DevToolsConnection::ExpectEnd() { endExpected_ = true; }

void DevToolsConnection::CloseInput() {
  ExpectEnd();
  StopWriter();
  std::lock_guard<Mutex> hold(writeLock_);
  if (toEngine_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(toEngine_);
  toEngine_ = INVALID_HANDLE_VALUE;
}

void DevToolsConnection::StopWriter() {
  {
    std::lock_guard<Mutex> hold(writeLock_);
    writerStops_ = true;
    outbox_.clear();
    outboxBytes_ = 0;
  }
  queued_.notify_all();
  if (!writer_) return;
  // A write to an engine that reads nothing more is cancelled; a writer
  // that even that does not free holds no lock and is ended.
  int tries = 0;
  while (WaitForSingleObject(writer_, kCancelPauseMs) == WAIT_TIMEOUT) {
    if (++tries > kCancelTries) {
      CEF_LOG(kError) << "a write to the engine could not be cancelled; its thread is ended";
      TerminateThread(writer_, 0);
      break;
    }
    CancelSynchronousIo(writer_);
  }
  CloseHandle(writer_);
  writer_ = nullptr;
}

bool DevToolsConnection::WaitClosed(DWORD timeoutMs) {
  return WaitForSingleObject(closedEvent_, timeoutMs) == WAIT_OBJECT_0;
}

DWORD WINAPI DevToolsConnection::WriterMain(void* self) {
  static_cast<DevToolsConnection*>(self)->WriteLoop();
  return 0;
}

void DevToolsConnection::WriteLoop() {
  for (;;) {
    std::string message;
    HANDLE pipe;
    {
      std::unique_lock<Mutex> hold(writeLock_);
      queued_.wait(hold, [this] { return writerStops_ || !outbox_.empty(); });
      if (writerStops_) return;
      message = std::move(outbox_.front());
      outbox_.pop_front();
      outboxBytes_ -= message.size();
      if (outbox_.empty()) overflowLogged_ = false;
      pipe = toEngine_;
    }
    if (!WriteAll(pipe, message)) {
      // Nothing more reaches this engine; its reader sees its end.
      std::lock_guard<Mutex> hold(writeLock_);
      writerStops_ = true;
      outbox_.clear();
      outboxBytes_ = 0;
      return;
    }
  }
}

bool DevToolsConnection::WriteAll(HANDLE pipe, const std::string& message) {
  const char* data = message.data();
  size_t left = message.size();
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(pipe, data, static_cast<DWORD>(left), &written, nullptr) || written == 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

DWORD WINAPI DevToolsConnection::ReaderMain(void* self) {
  MarkReaderThread();
  static_cast<DevToolsConnection*>(self)->ReadLoop();
  return 0;
}

void DevToolsConnection::ReadLoop() {
  std::vector<char> chunk(kReadChunk);
  std::string message;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(fromEngine_, chunk.data(), kReadChunk, &read, nullptr) || read == 0) break;
    const char* data = chunk.data();
    const char* end = data + read;
    while (data < end) {
      const char* nul = FindByte(data, end, '\0');
      message.append(data, nul);
      if (nul == end) break;
      Dispatch(message);
      // A frame of a large view is tens of megabytes; they are not kept
      // for the small messages after it.
      if (message.capacity() > kReadChunk) std::string().swap(message);
      else message.clear();
      data = nul + 1;
    }
  }
  {
    std::lock_guard<Mutex> hold(pendingLock_);
    closed_ = true;
  }
  const bool expected = endExpected_;
  if (expected) {
    CEF_LOG(kInfo) << "the engine has ended";
  } else {
    CEF_LOG(kError) << "the engine has ended unexpectedly";
  }
  // Nothing more is written; a write held up by the full pipe of a dead
  // engine is cancelled when the next engine connects.
  {
    std::lock_guard<Mutex> hold(writeLock_);
    writerStops_ = true;
    outbox_.clear();
    outboxBytes_ = 0;
  }
  queued_.notify_all();
  // Told first, so that a caller woken by its failed call finds the
  // engine's end already known.
  if (onEnd_) onEnd_(expected);
  FailPending("the engine has ended");
  SetEvent(closedEvent_);
}

void DevToolsConnection::Dispatch(std::string& text) {
  Json message = ParseEngineMessage(text);
  if (message.is_discarded() || !message.is_object()) {
    CEF_LOG(kError) << "unreadable message from the engine (" << text.size() << " bytes)";
    return;
  }
  try {
    if (message.contains("id")) {
      ReplyHandler handler;
      {
        std::lock_guard<Mutex> hold(pendingLock_);
        auto it = pending_.find(message["id"].get<uint64_t>());
        if (it == pending_.end()) return;
        handler = std::move(it->second);
        pending_.erase(it);
      }
      if (message.contains("error")) {
        const Json& error = message["error"];
        handler(DevToolsReply{false, Json::object(), error.value("message", std::string("error")),
                              error.value("code", 0)});
      } else {
        Json& result = message["result"];
        handler(DevToolsReply{true, result.is_object() ? std::move(result) : Json::object(), {}});
      }
      return;
    }
    // An event without parameters (the headless shell sends some) is
    // handed on with an empty object, which every handler can read.
    Json& params = message["params"];
    if (!params.is_object()) params = Json::object();
    sink_(message.value("sessionId", std::string()), message.value("method", std::string()), params);
  } catch (const std::exception& error) {
    CEF_LOG(kError) << "a message from the engine did not have the expected form: " << error.what();
  }
}

void DevToolsConnection::FailPending(const std::string& why) {
  std::map<uint64_t, ReplyHandler> failed;
  {
    std::lock_guard<Mutex> hold(pendingLock_);
    failed.swap(pending_);
  }
  for (auto& [id, handler] : failed) handler(DevToolsReply{false, Json::object(), why});
}

}  // namespace cef_runtime
