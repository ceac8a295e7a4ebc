#include "runtime/engine/devtools_connection.h"

#include <condition_variable>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/common/log.h"

namespace cef_runtime {

namespace {

constexpr DWORD kReadChunk = 1 << 20;

}  // namespace

DevToolsConnection::DevToolsConnection(HANDLE toEngine, HANDLE fromEngine, EventSink sink)
    : toEngine_(toEngine),
      fromEngine_(fromEngine),
      sink_(std::move(sink)),
      closedEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      reader_(CreateThread(nullptr, 0, ReaderMain, this, 0, nullptr)) {}

DevToolsConnection::~DevToolsConnection() {
  CloseInput();
  // A reader still blocked on a live engine is woken by closing its end.
  if (!WaitClosed(5000)) CancelSynchronousIo(reader_);
  WaitForSingleObject(reader_, INFINITE);
  CloseHandle(reader_);
  CloseHandle(fromEngine_);
  CloseHandle(closedEvent_);
}

void DevToolsConnection::Send(const std::string& method, Json params, const std::string& sessionId,
                              ReplyHandler onReply) {
  uint64_t id;
  bool registered = false;
  {
    std::lock_guard<std::mutex> hold(pendingLock_);
    id = ++nextId_;
    if (onReply && !closed_) registered = pending_.emplace(id, onReply).second;
  }
  if (onReply && !registered) {
    onReply(DevToolsReply{false, {}, "the engine is not running"});
    return;
  }
  Json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? Json::object() : std::move(params)}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  if (Write(message.dump()) || !onReply) return;
  ReplyHandler handler;
  {
    std::lock_guard<std::mutex> hold(pendingLock_);
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // already failed by the reader
    handler = std::move(it->second);
    pending_.erase(it);
  }
  handler(DevToolsReply{false, {}, "the engine is not running"});
}

DevToolsReply DevToolsConnection::Call(const std::string& method, Json params, const std::string& sessionId,
                                       DWORD timeoutMs) {
  struct Waiter {
    std::mutex lock;
    std::condition_variable done;
    bool ready = false;
    DevToolsReply reply;
  };
  auto waiter = std::make_shared<Waiter>();
  Send(method, std::move(params), sessionId, [waiter](const DevToolsReply& reply) {
    std::lock_guard<std::mutex> hold(waiter->lock);
    waiter->reply = reply;
    waiter->ready = true;
    waiter->done.notify_all();
  });
  std::unique_lock<std::mutex> hold(waiter->lock);
  if (!waiter->done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return waiter->ready; })) {
    CEF_LOG(kWarning) << "no reply to " << method << " within " << timeoutMs << " ms";
    return DevToolsReply{false, {}, "no reply in time"};
  }
  return waiter->reply;
}

void DevToolsConnection::ExpectEnd() { endExpected_ = true; }

void DevToolsConnection::CloseInput() {
  ExpectEnd();
  std::lock_guard<std::mutex> hold(writeLock_);
  if (toEngine_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(toEngine_);
  toEngine_ = INVALID_HANDLE_VALUE;
}

bool DevToolsConnection::WaitClosed(DWORD timeoutMs) {
  return WaitForSingleObject(closedEvent_, timeoutMs) == WAIT_OBJECT_0;
}

bool DevToolsConnection::Write(const std::string& message) {
  std::lock_guard<std::mutex> hold(writeLock_);
  if (toEngine_ == INVALID_HANDLE_VALUE) return false;
  // The terminating NUL travels with the message.
  const char* data = message.c_str();
  size_t left = message.size() + 1;
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(toEngine_, data, static_cast<DWORD>(left), &written, nullptr) || written == 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

DWORD WINAPI DevToolsConnection::ReaderMain(void* self) {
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
      const char* nul = static_cast<const char*>(memchr(data, 0, end - data));
      message.append(data, nul ? nul : end);
      if (!nul) break;
      Dispatch(message);
      message.clear();
      data = nul + 1;
    }
  }
  closed_ = true;
  if (endExpected_) {
    CEF_LOG(kInfo) << "the engine has ended";
  } else {
    CEF_LOG(kError) << "the engine has ended unexpectedly";
  }
  FailPending("the engine has ended");
  SetEvent(closedEvent_);
}

void DevToolsConnection::Dispatch(std::string& text) {
  Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    CEF_LOG(kError) << "unreadable message from the engine (" << text.size() << " bytes)";
    return;
  }
  try {
    if (message.contains("id")) {
      ReplyHandler handler;
      {
        std::lock_guard<std::mutex> hold(pendingLock_);
        auto it = pending_.find(message["id"].get<uint64_t>());
        if (it == pending_.end()) return;
        handler = std::move(it->second);
        pending_.erase(it);
      }
      if (message.contains("error")) {
        handler(DevToolsReply{false, {}, message["error"].value("message", std::string("error"))});
      } else {
        handler(DevToolsReply{true, std::move(message["result"]), {}});
      }
      return;
    }
    Json& params = message["params"];
    sink_(message.value("sessionId", std::string()), message.value("method", std::string()), params);
  } catch (const std::exception& error) {
    CEF_LOG(kError) << "a message from the engine did not have the expected form: " << error.what();
  }
}

void DevToolsConnection::FailPending(const std::string& why) {
  std::map<uint64_t, ReplyHandler> failed;
  {
    std::lock_guard<std::mutex> hold(pendingLock_);
    failed.swap(pending_);
  }
  for (auto& [id, handler] : failed) handler(DevToolsReply{false, {}, why});
}

}  // namespace cef_runtime
