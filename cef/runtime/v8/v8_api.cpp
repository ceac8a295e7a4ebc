// The static functions of the V8 API: values made by native code, and the
// contexts and stack of TID_RENDERER.

#include <algorithm>

#include "include/cef_v8.h"
#include "runtime/common/log.h"
#include "runtime/v8/context_stack.h"
#include "runtime/v8/page_call.h"
#include "runtime/v8/recipe_replay.h"
#include "runtime/v8/script_session.h"
#include "runtime/v8/v8_context_impl.h"
#include "runtime/v8/v8_stack_trace_impl.h"
#include "runtime/v8/v8_value_impl.h"

using cef_runtime::CefV8ContextImpl;
using cef_runtime::CefV8ValueImpl;
using cef_runtime::ContextStack;
using cef_runtime::Json;
using Kind = cef_runtime::CefV8ValueImpl::Kind;

namespace {

// Off TID_RENDERER the stack is not looked at, so a wrong thread, an empty stack and a context
// that has been invalidated all end in the same log line and null.
CefRefPtr<CefV8ContextImpl> CurrentForNewValue() {
  CefRefPtr<CefV8ContextImpl> context = CefCurrentlyOn(TID_RENDERER) ? ContextStack::Current() : nullptr;
  if (!context || !context->IsValid()) {
    CEF_LOG(kError) << "a script object was made outside of a script context";
    return nullptr;
  }
  return context;
}

// A value native code makes in the current context: the page is told
// with the next message to it. During OnContextCreated it may be the one
// the context's recipe made already.
CefRefPtr<CefV8Value> MakeInPage(Kind kind, Json op, CefRefPtr<CefV8Handler> handler, bool recordable,
                                 const CefString& name) {
  // Asked for first, so that a refused creation leaves the queue, the recipe and the bindings as
  // they were.
  CefRefPtr<CefV8ContextImpl> context = CurrentForNewValue();
  if (!context) return nullptr;
  int handle;
  cef_runtime::RecipeReplay* replay = context->Replay();
  // While a recipe is being replayed, the replay picks the handle for a creation it can hold. In
  // other cases the handle is a new native one and the operation is queued here.
  if (replay && recordable) {
    handle = replay->Create(op, handler);
  } else {
    // A creation the recipe cannot hold ends it, and this comes before the new handle is taken and
    // the operation is queued.
    if (replay) replay->Break();
    handle = context->Handles().NewNativeHandle();
    // The page has to file the object under the same handle the native value carries, since later
    // operations name it by that number alone. Queuing sends nothing yet, so a creation costs no
    // round trip of its own.
    op["h"] = handle;
    context->Handles().QueueOperation(op);
  }
  // Bound before the value is handed out, so FunctionOf finds the handler from the first use of
  // the handle.
  if (handler) context->BindFunction(handle, handler, name);
  return new CefV8ValueImpl(kind, context, handle, false, name);
}

}  // namespace

// Primitives carry no context and no handle, so unlike objects, arrays and functions they can be
// made while no context is current.
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return new CefV8ValueImpl(Kind::kUndefined); }
CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return new CefV8ValueImpl(Kind::kNull); }
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) { return CefV8ValueImpl::OfBool(value); }
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32 value) { return CefV8ValueImpl::OfInt(value); }
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32 value) { return CefV8ValueImpl::OfUInt(value); }
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) { return CefV8ValueImpl::OfDouble(value); }
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) { return CefV8ValueImpl::OfString(value); }

CefRefPtr<CefV8Value> CefV8Value::CreateDate(const CefTime& date) {
  return CefV8ValueImpl::OfDate(date.GetDoubleT());
}

// An object with an accessor is not recordable, so making one during OnContextCreated ends the
// recipe. The accessor stays on the native side, bound to the handle, and the SetValue overload
// that takes an AccessControl fails for a handle without one.
CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor> accessor) {
  CefRefPtr<CefV8Value> object = MakeInPage(Kind::kObject, {{"c", "obj"}}, nullptr, !accessor, CefString());
  // MakeInPage gives null without a current context. Otherwise it returns a CefV8ValueImpl, which
  // is what makes the static casts valid.
  if (object && accessor) {
    static_cast<CefV8ValueImpl*>(object.get())->Context()->BindAccessor(
        static_cast<CefV8ValueImpl*>(object.get())->Handle(), accessor);
  }
  return object;
}

// A negative length counts as empty: -3 is sent as "n": 0.
CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  return MakeInPage(Kind::kArray, {{"c", "arr"}, {"n", length < 0 ? 0 : length}}, nullptr, true, CefString());
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler) {
  // A function without a handler is refused before a context is looked for, so this null comes
  // without a log line.
  if (!handler) return nullptr;
  return MakeInPage(Kind::kFunction, {{"c", "fn"}, {"n", name.ToString()}}, handler, true, name);
}

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  return CefCurrentlyOn(TID_RENDERER) ? ContextStack::Current().get() : nullptr;
}

CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  return CefCurrentlyOn(TID_RENDERER) ? ContextStack::Entered().get() : nullptr;
}

bool CefV8Context::InContext() { return CefCurrentlyOn(TID_RENDERER) && ContextStack::Current() != nullptr; }

// The result is never null: with no page call in progress, or off TID_RENDERER, it is a trace of
// zero frames.
CefRefPtr<CefV8StackTrace> CefV8StackTrace::GetCurrent(int frame_limit) {
  cef_runtime::PageCall* call = CefCurrentlyOn(TID_RENDERER) ? ContextStack::InnermostCall() : nullptr;
  std::vector<cef_runtime::ScriptFrame> frames;
  // The stack is waited for only when it is not known yet, so a second trace in the same call can
  // reuse it. If the session is gone, the call's stack is used as it stands.
  if (call && !call->stackKnown) {
    if (std::shared_ptr<cef_runtime::ScriptSession> session = call->context->Session()) session->AwaitStack(*call);
  }
  if (call) {
    // A negative limit has to become 0 before the cast, which would otherwise turn it into a huge
    // number. With three frames known, a limit of 10 copies three, 2 copies the first two and -1
    // copies none.
    const size_t limit = frame_limit < 0 ? 0 : static_cast<size_t>(frame_limit);
    frames.assign(call->stack.begin(), call->stack.begin() + std::min(limit, call->stack.size()));
  }
  return new cef_runtime::CefV8StackTraceImpl(std::move(frames));
}
