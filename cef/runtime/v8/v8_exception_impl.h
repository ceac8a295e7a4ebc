#pragma once

#include <string>

#include "include/cef_v8.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// An exception as script threw it; a copy, readable on any thread.
class CefV8ExceptionImpl : public CefV8Exception {
 public:
  struct Details {
    std::string message;
    std::string sourceLine;
    std::string resourceName;
    int line = 0;         // from 1; 0 when not known
    int startColumn = 0;  // from 0
    int endColumn = 0;
  };

  explicit CefV8ExceptionImpl(Details details) : details_(std::move(details)) {}
  // From the page runtime's report: {"m", "r", "l", "c"}.
  static CefRefPtr<CefV8Exception> FromRuntime(const Json& report);
  // From the engine's exceptionDetails of an evaluation or an uncaught
  // exception.
  static CefRefPtr<CefV8Exception> FromEngine(const Json& exceptionDetails);

  // CefV8Exception methods:
  CefString GetMessage() override { return details_.message; }
  CefString GetSourceLine() override { return details_.sourceLine; }
  CefString GetScriptResourceName() override { return details_.resourceName; }
  int GetLineNumber() override { return details_.line; }
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return details_.startColumn; }
  int GetEndColumn() override { return details_.endColumn; }

 private:
  const Details details_;

  IMPLEMENT_REFCOUNTING(CefV8ExceptionImpl);
};

}  // namespace cef_runtime
