#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "include/cef_v8.h"
#include "runtime/threads/mutex.h"
#include "runtime/v8/context_handles.h"

namespace cef_runtime {

class RecipeReplay;
class ScriptSession;

// The main-world script context of one document of a frame, known to the
// engine by its execution context id (unique within its session) and
// unique id. Made and released by its session on TID_RENDERER; the page
// runtime of the document holds its page values by handle.
class CefV8ContextImpl : public CefV8Context {
 public:
  struct Function {
    CefRefPtr<CefV8Handler> handler;
    CefString name;
  };

  CefV8ContextImpl(std::weak_ptr<ScriptSession> session, int id, const std::string& uniqueId,
                   CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int firstNativeHandle);
  ~CefV8ContextImpl() override;

  int Id() const { return id_; }
  const std::string& UniqueId() const { return uniqueId_; }
  ContextHandles& Handles() { return handles_; }
  // TID_RENDERER: runs one operation of the page runtime in this context
  // (after what is queued): its report ({"v":…}, {"x":…}, {"k":[…]}), or
  // nothing when the context is gone or did not answer.
  std::optional<Json> Perform(Json op);
  // Sends what is queued now, when anything is.
  void FlushOperations();
  // The native side of the functions and accessors of this context's
  // values, by handle. TID_RENDERER.
  void BindFunction(int handle, CefRefPtr<CefV8Handler> handler, const CefString& name);
  const Function* FunctionOf(int handle) const;
  void BindAccessor(int handle, CefRefPtr<CefV8Accessor> accessor);
  CefRefPtr<CefV8Accessor> AccessorOf(int handle) const;
  // The run of OnContextCreated in progress for this context, if any.
  RecipeReplay* Replay() const { return replay_; }
  void SetReplay(RecipeReplay* replay) { replay_ = replay; }
  // The context is gone: it lets its browser, frame and handlers go.
  void Invalidate();
  std::shared_ptr<ScriptSession> Session() const { return session_.lock(); }

  // CefV8Context methods:
  CefRefPtr<CefTaskRunner> GetTaskRunner() override;
  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override { return that.get() == this; }
  bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval, CefRefPtr<CefV8Exception>& exception) override;

 private:
  // Valid and on TID_RENDERER.
  bool Usable();

  const std::weak_ptr<ScriptSession> session_;
  const int id_;
  const std::string uniqueId_;
  ContextHandles handles_;
  std::atomic<bool> valid_{true};

  Mutex lock_;  // guards browser_ and frame_, which Invalidate clears
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;

  // TID_RENDERER only.
  std::map<int, Function> functions_;
  std::map<int, CefRefPtr<CefV8Accessor>> accessors_;
  RecipeReplay* replay_ = nullptr;

  IMPLEMENT_REFCOUNTING(CefV8ContextImpl);
};

}  // namespace cef_runtime
