#pragma once

// The render side of the V8 tests: a bridge function in every context
// whose calls the running test answers, and what the render side heard.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_load_handler.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_v8.h"

namespace cef_tests {

// How a test answers a call of `native` (or of a function it made):
// `arguments` without the first when that is the command's name.
typedef std::function<bool(const std::string& command, const CefV8ValueList& arguments,
                           CefRefPtr<CefV8Value>& retval, CefString& exception)>
    Answer;

// Every context gets `native`, a function whose calls the running test
// answers, and `nativeInfo`. Contexts made and released, uncaught
// exceptions, loads and focus changes are recorded. Callbacks come on
// TID_RENDERER; the test reads on TID_UI.
class Bridge : public CefRenderProcessHandler, public CefV8Handler, public CefLoadHandler {
 public:
  struct ContextEvent {
    std::string what;  // "created", "released"
    std::string url;
    bool main = false;
    bool onRenderer = false;
    bool validInCallback = false;
    CefRefPtr<CefV8Context> context;
  };

  void SetAnswer(Answer answer);
  // Forgets what earlier tests saw.
  void Clear();
  std::vector<ContextEvent> Contexts();
  std::vector<std::string> Uncaught();
  // What the render side's load handler heard, with the thread it was on.
  std::vector<std::string> Loads();
  std::vector<std::string> Focus();

  // CefRenderProcessHandler methods:
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefDOMNode> node) override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  // `native`, and an object `nativeInfo` with a property: what the first
  // script of every later document finds already.
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context>,
                           CefRefPtr<CefV8Exception> exception, CefRefPtr<CefV8StackTrace> stack) override;

  // CefLoadHandler methods:
  void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) override { Load("start", frame); }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int httpStatusCode) override {
    Load("end " + std::to_string(httpStatusCode), frame);
  }

  // CefV8Handler methods:
  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

 private:
  void Load(const std::string& what, CefRefPtr<CefFrame> frame);
  void Record(const std::string& what, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context);

  std::mutex lock_;  // guards the fields below
  Answer answer_;
  std::vector<ContextEvent> contexts_;
  std::vector<std::string> uncaught_;
  std::vector<std::string> loads_;
  std::vector<std::string> focus_;

  IMPLEMENT_REFCOUNTING(Bridge);
};

// Lines a test's answers write on TID_RENDERER, read on TID_UI.
class Notes {
 public:
  void Add(const std::string& line);
  std::vector<std::string> Lines();
  size_t Count() { return Lines().size(); }

 private:
  std::mutex lock_;  // guards lines_
  std::vector<std::string> lines_;
};

// A value as its type and what the getters read, CEF's conversions
// included.
std::string Describe(CefRefPtr<CefV8Value> v);

}  // namespace cef_tests
