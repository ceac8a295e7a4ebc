/*
 * Carries work on one script context to its session and keeps the native handlers and accessors
 * that belong to the context's handles. Operations and evaluations lock the weakly held session
 * first and give up when it is gone, the context is invalid or the thread is not TID_RENDERER.
 * Invalidate is final: nothing sets the valid flag again, and the bindings, browser and frame are
 * let go. Browser and frame are read under a lock, while the bindings have none and rely on
 * staying on one thread.
 */
#include "runtime/v8/v8_context_impl.h"

#include "include/wrapper/cef_helpers.h"
#include "runtime/common/log.h"
#include "runtime/threads/mutex.h"
#include "runtime/v8/context_stack.h"
#include "runtime/v8/script_session.h"
#include "runtime/v8/v8_value_impl.h"

namespace cef_runtime {

CefV8ContextImpl::CefV8ContextImpl(std::weak_ptr<ScriptSession> session, int id, const std::string& uniqueId,
                                   CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   int firstNativeHandle)
    : session_(std::move(session)),
      id_(id),
      uniqueId_(uniqueId),
      handles_(firstNativeHandle),
      browser_(browser),
      frame_(frame) {}

CefV8ContextImpl::~CefV8ContextImpl() = default;

std::optional<Json> CefV8ContextImpl::Perform(Json op) {
  CEF_REQUIRE_RENDERER_THREAD();
  // The local pointer keeps the session alive until the operation has returned. The context itself
  // holds it weakly, so it does not prolong the session's life.
  std::shared_ptr<ScriptSession> session = session_.lock();
  if (!session || !Usable()) return std::nullopt;
  return session->Perform(*this, std::move(op));
}

void CefV8ContextImpl::FlushOperations() {
  // Perform sends what is queued ahead of its own operation, so an operation made only to be sent
  // is enough to carry the queue. Its report is dropped.
  if (handles_.HasPending()) Perform({{"c", "nop"}});
}

void CefV8ContextImpl::BindFunction(int handle, CefRefPtr<CefV8Handler> handler, const CefString& name) {
  CEF_REQUIRE_RENDERER_THREAD();
  functions_[handle] = Function{handler, name};
}

// The pointer leads into the map. It stays good while other handles are bound, but Invalidate
// clears the entry, so copy what is needed before running anything that may end the context.
const CefV8ContextImpl::Function* CefV8ContextImpl::FunctionOf(int handle) const {
  auto it = functions_.find(handle);
  return it == functions_.end() ? nullptr : &it->second;
}

void CefV8ContextImpl::BindAccessor(int handle, CefRefPtr<CefV8Accessor> accessor) { accessors_[handle] = accessor; }

CefRefPtr<CefV8Accessor> CefV8ContextImpl::AccessorOf(int handle) const {
  auto it = accessors_.find(handle);
  return it == accessors_.end() ? nullptr : it->second;
}

void CefV8ContextImpl::Invalidate() {
  // Cleared first, so that code run by the releases below already finds the context unusable.
  valid_ = false;
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefFrame> frame;
  {
    std::lock_guard<Mutex> hold(lock_);
    // Swapped into locals that outlive the lock's block, so a last release, and whatever it runs,
    // happens after the lock is free.
    browser.swap(browser_);
    frame.swap(frame_);
  }
  // The handlers may hold values of this context, which hold it.
  functions_.clear();
  accessors_.clear();
}

bool CefV8ContextImpl::Usable() {
  if (!CefCurrentlyOn(TID_RENDERER)) {
    CEF_LOG(kError) << "a script context was used off TID_RENDERER";
    return false;
  }
  // An invalidated context is refused silently; only the wrong thread is logged.
  return valid_;
}

CefRefPtr<CefTaskRunner> CefV8ContextImpl::GetTaskRunner() { return CefTaskRunner::GetForThread(TID_RENDERER); }

bool CefV8ContextImpl::IsValid() { return CefCurrentlyOn(TID_RENDERER) && valid_; }

CefRefPtr<CefBrowser> CefV8ContextImpl::GetBrowser() {
  std::lock_guard<Mutex> hold(lock_);
  return browser_;
}

CefRefPtr<CefFrame> CefV8ContextImpl::GetFrame() {
  std::lock_guard<Mutex> hold(lock_);
  return frame_;
}

CefRefPtr<CefV8Value> CefV8ContextImpl::GetGlobal() {
  if (!Usable()) return nullptr;
  // Handle 0 is the window. It is not below zero, so the value does not count as user created and
  // takes no user data.
  return new CefV8ValueImpl(CefV8ValueImpl::Kind::kObject, this, 0, false, CefString());
}

bool CefV8ContextImpl::Enter() {
  if (!Usable()) return false;
  // The entry has no page call attached. When Enter returns false nothing was pushed, so there is
  // nothing for an Exit to undo.
  ContextStack::Push(this, nullptr);
  return true;
}

// Validity is not asked for here, so a context invalidated between Enter and Exit can still be
// taken off the stack.
bool CefV8ContextImpl::Exit() { return CefCurrentlyOn(TID_RENDERER) && ContextStack::Pop(this); }

bool CefV8ContextImpl::Eval(const CefString& code, CefRefPtr<CefV8Value>& retval,
                            CefRefPtr<CefV8Exception>& exception) {
  // Reset before the checks, so a refused evaluation leaves no earlier result or exception in the
  // caller's variables.
  retval = nullptr;
  exception = nullptr;
  std::shared_ptr<ScriptSession> session = session_.lock();
  if (!session || !Usable()) return false;
  return session->Evaluate(*this, code, retval, exception);
}

}  // namespace cef_runtime
