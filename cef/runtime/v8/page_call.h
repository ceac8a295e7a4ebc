#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "runtime/engine/devtools_connection.h"

namespace cef_runtime {

class CefV8ContextImpl;

// One frame of the page's stack, as the engine's debugger reports it.
struct ScriptFrame {
  std::string script;
  std::string function;
  int line = 0;    // from 1
  int column = 0;  // from 1
};

// A call of the page into native code that native code is answering, on
// TID_RENDERER: the page's script waits, paused, until it is answered.
struct PageCall {
  CefV8ContextImpl* context = nullptr;
  int sequence = 0;
  // The page waits at its pause for the next word (an answer or an
  // operation); false while it runs an operation, or when it did not
  // stop at all.
  bool waiting = false;
  // The call went (its context was released, or waiting timed out): the
  // page is not answered.
  bool abandoned = false;
  // What the page answered to the last operation it was sent.
  std::optional<Json> result;
  // The page's stack at the call, innermost first.
  std::vector<ScriptFrame> stack;
  // An exception of a function native code called with
  // SetRethrowExceptions(true): thrown to the page with the answer.
  std::optional<Json> rethrown;
  CefRefPtr<CefV8Value> rethrownValue;
};

}  // namespace cef_runtime
