#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class CefV8ContextImpl;

// One frame of the page's stack, as the engine's debugger reports it.
struct ScriptFrame {
  std::string script;
  std::string function;
  int line = 0;    // from 1
  int column = 0;  // from 1
};

// The pause in which the page waits for one word of native code (the
// answer to a call, or an operation to run). The word may be sent before
// the page has stopped, but the page may be let go only once it has:
// whichever of the two comes second lets it go. The reader thread and
// TID_RENDERER share it; guarded by its own lock.
struct PagePause {
  Mutex lock;
  bool paused = false;    // the engine told the pause
  bool answered = false;  // the word was sent
  bool resumed = false;
};

// A call of the page into native code that native code is answering, on
// TID_RENDERER. It is handled as soon as the page reports it, while the
// page stops to wait.
struct PageCall {
  CefV8ContextImpl* context = nullptr;
  int sequence = 0;
  // The pause of the page's next wait.
  std::shared_ptr<PagePause> pause;
  // The call went (its context was released, the page gave up waiting, or
  // waiting timed out): the page is not answered.
  bool abandoned = false;
  // What the page answered to the last operation it was sent.
  std::optional<Json> result;
  // The page's stack at the call, innermost first, once its pause came.
  bool stackKnown = false;
  std::vector<ScriptFrame> stack;
  // An exception of a function native code called with
  // SetRethrowExceptions(true): thrown to the page with the answer.
  std::optional<Json> rethrown;
  CefRefPtr<CefV8Value> rethrownValue;
};

}  // namespace cef_runtime
