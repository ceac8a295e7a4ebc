/*
 * Turns the engine's JSON call frames into plain records and hands them out one by one. Everything
 * is copied, so neither a trace nor its frames need the context they came from.
 */
#include "runtime/v8/v8_stack_trace_impl.h"

namespace cef_runtime {

namespace {

// Holds its own copy of the record, so a frame stays readable after its trace has been released.
class StackFrame : public CefV8StackFrame {
 public:
  explicit StackFrame(const ScriptFrame& frame) : frame_(frame) {}

  bool IsValid() override { return true; }
  CefString GetScriptName() override { return frame_.script; }
  CefString GetScriptNameOrSourceURL() override { return frame_.script; }
  CefString GetFunctionName() override { return frame_.function; }
  int GetLineNumber() override { return frame_.line; }
  int GetColumn() override { return frame_.column; }
  bool IsEval() override { return false; }
  bool IsConstructor() override { return false; }

 private:
  const ScriptFrame frame_;

  IMPLEMENT_REFCOUNTING(StackFrame);
};

}  // namespace

// With five frames, a skip of 1 and a limit of 2, the result is frames 1 and 2. A skip past the
// end, or input that is not an array, gives an empty list.
std::vector<ScriptFrame> CefV8StackTraceImpl::FramesOf(const Json& callFrames, size_t skip, size_t limit) {
  std::vector<ScriptFrame> frames;
  if (!callFrames.is_array()) return frames;
  for (size_t i = skip; i < callFrames.size() && frames.size() < limit; ++i) {
    const Json& frame = callFrames[i];
    // A pause's frames carry a location; a stack trace's frames carry the
    // numbers themselves. Both count from 0.
    const Json& at = frame.contains("location") ? frame["location"] : frame;
    frames.push_back({frame.value("url", std::string()), frame.value("functionName", std::string()),
                      at.value("lineNumber", 0) + 1, at.value("columnNumber", 0) + 1});
  }
  return frames;
}

CefRefPtr<CefV8StackFrame> CefV8StackTraceImpl::GetFrame(int index) {
  if (index < 0 || index >= GetFrameCount()) return nullptr;
  return new StackFrame(frames_[index]);
}

}  // namespace cef_runtime
