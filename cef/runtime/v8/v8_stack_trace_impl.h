#pragma once

#include <vector>

#include "include/cef_v8.h"
#include "runtime/v8/page_call.h"

namespace cef_runtime {

// A copy of the page's stack at one moment, readable on any thread.
class CefV8StackTraceImpl : public CefV8StackTrace {
 public:
  explicit CefV8StackTraceImpl(std::vector<ScriptFrame> frames) : frames_(std::move(frames)) {}
  // From the engine's callFrames (of a pause or a stack trace), skipping
  // the first `skip`, at most `limit`.
  static std::vector<ScriptFrame> FramesOf(const Json& callFrames, size_t skip, size_t limit);

  // CefV8StackTrace methods:
  bool IsValid() override { return true; }
  int GetFrameCount() override { return static_cast<int>(frames_.size()); }
  CefRefPtr<CefV8StackFrame> GetFrame(int index) override;

 private:
  const std::vector<ScriptFrame> frames_;

  IMPLEMENT_REFCOUNTING(CefV8StackTraceImpl);
};

}  // namespace cef_runtime
