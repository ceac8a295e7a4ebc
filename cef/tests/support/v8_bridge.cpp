/*
 * Gives each script context it is told of a `native` function, hands the calls of that function to
 * the answer that the running test has set, and keeps lists of what the render side reported.
 * Callbacks append to the lists under one mutex and the getters return copies, so a test can go
 * through a list while more events come in. Notes is a separate locked list that answers can write
 * to, and Describe turns a value into one line that a test can compare.
 */
#include "support/v8_bridge.h"

#include <cmath>
#include <cstdio>

#include "include/cef_task.h"

namespace cef_tests {

// An empty answer makes Execute return false. A call already under way keeps the copy it took, so
// the former answer may still be running when this returns.
void Bridge::SetAnswer(Answer answer) {
  std::lock_guard<std::mutex> hold(lock_);
  answer_ = std::move(answer);
}

// The answer stays set. Dropping the contexts also drops the URLs they were made with: a context
// made before and released after this is recorded with its frame's current URL.
void Bridge::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  contexts_.clear();
  uncaught_.clear();
  loads_.clear();
  focus_.clear();
}

std::vector<Bridge::ContextEvent> Bridge::Contexts() {
  std::lock_guard<std::mutex> hold(lock_);
  return contexts_;
}

std::vector<std::string> Bridge::Uncaught() {
  std::lock_guard<std::mutex> hold(lock_);
  return uncaught_;
}

std::vector<std::string> Bridge::Loads() {
  std::lock_guard<std::mutex> hold(lock_);
  return loads_;
}

std::vector<std::string> Bridge::Focus() {
  std::lock_guard<std::mutex> hold(lock_);
  return focus_;
}

// An editable text field named q that holds "hi" ends in "text hi name=q editable form main". A
// null node gives "none", a null frame counts as " sub", and " off" marks a call on another thread
// than TID_RENDERER.
void Bridge::OnFocusedNodeChanged(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefDOMNode> node) {
  std::string text = "none";
  if (node) {
    text = node->GetElementTagName().ToString() + " " + node->GetFormControlElementType().ToString() + " " +
           node->GetValue().ToString() + " name=" + node->GetElementAttribute("name").ToString() +
           (node->IsEditable() ? " editable" : "") + (node->IsFormControlElement() ? " form" : "");
  }
  std::lock_guard<std::mutex> hold(lock_);
  focus_.push_back(text + (frame && frame->IsMain() ? " main" : " sub") + (CefCurrentlyOn(TID_RENDERER) ? "" : " off"));
}

void Bridge::OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) {
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  // The function takes this object as its handler, so script calls arrive in Execute.
  global->SetValue("native", CefV8Value::CreateFunction("native", this), V8_PROPERTY_ATTRIBUTE_NONE);
  CefRefPtr<CefV8Value> info = CefV8Value::CreateObject(nullptr);
  info->SetValue("kind", CefV8Value::CreateString("bridge"), V8_PROPERTY_ATTRIBUTE_NONE);
  global->SetValue("nativeInfo", info, V8_PROPERTY_ATTRIBUTE_NONE);
  Record("created", frame, context);
}

void Bridge::OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) {
  Record("released", frame, context);
}

void Bridge::OnUncaughtException(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context>,
                                 CefRefPtr<CefV8Exception> exception, CefRefPtr<CefV8StackTrace> stack) {
  std::string text = exception->GetMessage().ToString() + " line " + std::to_string(exception->GetLineNumber());
  // Only the top frame is named; with an empty stack the " in " part is left out.
  if (stack->GetFrameCount() > 0) text += " in " + stack->GetFrame(0)->GetFunctionName().ToString();
  text += frame && frame->IsMain() ? " main" : " sub";
  std::lock_guard<std::mutex> hold(lock_);
  uncaught_.push_back(text);
}

bool Bridge::Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
                     CefRefPtr<CefV8Value>& retval, CefString& exception) {
  Answer answer;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The answer is copied so that it runs without the lock. It may run script that calls `native`
    // again, and locking this mutex twice on one thread would hang or worse.
    answer = answer_;
  }
  if (!answer) return false;
  // `native(command, ...)`; a function a test made is called by its name.
  const bool named = name == "native" && !arguments.empty() && arguments[0]->IsString();
  // native("add", 1, 2) gives the command "add" and the rest 1, 2. native(5) has no leading
  // string, so the command is "native" and 5 stays in the rest.
  const std::string command = named ? arguments[0]->GetStringValue().ToString() : name.ToString();
  const CefV8ValueList rest(arguments.begin() + (named ? 1 : 0), arguments.end());
  return answer(command, rest, retval, exception);
}

// Unlike the other recorders this one needs a frame. A load that ended with 200 in the main frame
// reads "end 200 main " and then the URL.
void Bridge::Load(const std::string& what, CefRefPtr<CefFrame> frame) {
  std::lock_guard<std::mutex> hold(lock_);
  loads_.push_back(what + (frame->IsMain() ? " main " : " sub ") + frame->GetURL().ToString() +
                   (CefCurrentlyOn(TID_RENDERER) ? "" : " off the renderer thread"));
}

// A released context is named by its document's URL when it was made: its
// frame may show its next document's by then.
void Bridge::Record(const std::string& what, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string url = frame ? frame->GetURL().ToString() : "";
  // The search runs to the end, so the latest matching "created" entry decides the URL. Without a
  // match the frame's own URL stays.
  for (const auto& event : contexts_) {
    if (what == "released" && event.what == "created" && event.context->IsSame(context)) url = event.url;
  }
  // Validity is asked here, during the callback, because the stored context may become invalid
  // before the test looks at it.
  contexts_.push_back({what, url, frame && frame->IsMain(), CefCurrentlyOn(TID_RENDERER), context->IsValid(),
                       context});
}

void Notes::Add(const std::string& line) {
  std::lock_guard<std::mutex> hold(lock_);
  lines_.push_back(line);
}

std::vector<std::string> Notes::Lines() {
  std::lock_guard<std::mutex> hold(lock_);
  return lines_;
}

namespace {

// Writes NaN and the infinities as JavaScript does. Other values keep six significant digits, so
// 1234567 becomes 1.23457e+06 and close values can read the same.
std::string Number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[32];
  snprintf(text, sizeof(text), "%g", value);
  return text;
}

}  // namespace

std::string Describe(CefRefPtr<CefV8Value> v) {
  if (!v) return "none";
  const std::string asText = v->IsString() ? "" : v->GetStringValue().ToString();
  std::string text;
  // The order matters: arrays and functions are objects too, so they are asked for before the
  // plain object, and int comes before uint and double. The number 5 gives "int:5/5/5", the same
  // value through three getters.
  if (v->IsUndefined()) text = "undefined";
  else if (v->IsNull()) text = "null";
  else if (v->IsBool()) text = std::string("bool:") + (v->GetBoolValue() ? "true" : "false");
  else if (v->IsInt()) text = "int:" + std::to_string(v->GetIntValue()) + "/" + std::to_string(v->GetUIntValue()) + "/" + Number(v->GetDoubleValue());
  else if (v->IsUInt()) text = "uint:" + std::to_string(v->GetUIntValue()) + "/" + std::to_string(v->GetIntValue()) + "/" + Number(v->GetDoubleValue());
  else if (v->IsDouble()) text = "double:" + Number(v->GetDoubleValue()) + "/" + std::to_string(v->GetIntValue()) + (std::signbit(v->GetDoubleValue()) ? "-" : "");
  else if (v->IsDate()) text = "date:" + Number(v->GetDateValue().GetDoubleT());
  else if (v->IsString()) text = "string:" + v->GetStringValue().ToString();
  else if (v->IsFunction()) text = "function:" + v->GetFunctionName().ToString();
  else if (v->IsArray()) text = "array:" + std::to_string(v->GetArrayLength());
  else if (v->IsObject()) text = "object";
  return text + (asText.empty() ? "" : " as text " + asText);
}

}  // namespace cef_tests
