#include "runtime/v8/script_session.h"

#include "runtime/threads/reader_thread.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/page_host.h"
#include "runtime/common/log.h"
#include "runtime/context/engine_supervisor.h"
#include "runtime/context/runtime_context.h"
#include "runtime/threads/mutex.h"
#include "runtime/v8/context_stack.h"
#include "runtime/v8/render_side.h"
#include "runtime/v8/v8_context_impl.h"
#include "runtime/v8/v8_exception_impl.h"
#include "runtime/v8/v8_stack_trace_impl.h"
#include "runtime/v8/v8_value_impl.h"
#include "runtime/v8/value_codec.h"

// The call and pause protocol: the page's calls into native code, the
// operations native code runs in the page, and evaluation. The reader
// thread pairs each reported call with the pause that follows it
// (report_) and resumes every other pause at once; TID_RENDERER answers
// the calls (calls_, innermost last) and waits for the page's replies,
// running the inbox meanwhile.

namespace cef_runtime {

namespace {

// How long native code waits for a page that runs an operation. A page
// that runs script for longer holds TID_RENDERER that long.
constexpr DWORD kPageWaitMs = 30000;
// The frames of the page runtime itself on top of the stack of a call
// (wait, answer, callNative, the function's body and the proxy's trap).
constexpr size_t kRuntimeFrames = 5;
constexpr size_t kStackFramesKept = 64;
const char kEvaluationGroup[] = "cef_runtime_eval";

}  // namespace

void ScriptSession::OnBinding(const Json& params, uint64_t order) {
  if (params.value("name", std::string()) != side_.Names().binding) return;
  Json payload = Json::parse(params.value("payload", std::string()), nullptr, false);
  if (!payload.is_object()) return;
  const int contextId = params.value("executionContextId", 0);
  const std::string kind = payload.value("k", std::string());
  if (kind == "hello") {
    const Hello said{payload.value("v", 0), payload.value("u", std::string()), order};
    Post([contextId, said](ScriptSession& self) { self.OnHello(contextId, said); });
  } else if (kind == "call" || kind == "result") {
    // Handled at once; the runtime pauses right after, and that pause is
    // this report's.
    report_ = Report{contextId, std::move(payload), std::make_shared<PagePause>()};
    Post([report = *report_](ScriptSession& self) { self.OnCall(report); });
  } else if (kind == "unanswered") {
    // The runtime did not stop, or gave up waiting.
    const int sequence = payload.value("s", 0);
    if (report_ && report_->contextId == contextId && report_->payload.value("s", 0) == sequence) report_.reset();
    Post([contextId, sequence](ScriptSession& self) { self.OnUnanswered(contextId, sequence); });
  }
}

void ScriptSession::OnPaused(const Json& params) {
  // Every pause but a reported call's is let go at once: the page's own
  // debugger statements, and the runtime pausing again for an answer
  // already on its way.
  if (!report_) {
    Send("Debugger.resume", {});
    return;
  }
  Report report = std::move(*report_);
  report_.reset();
  Resume(*report.pause, false);
  const int sequence = report.payload.value("s", 0);
  std::vector<ScriptFrame> stack;
  if (report.payload.value("k", std::string()) == "call") {
    stack = CefV8StackTraceImpl::FramesOf(params.value("callFrames", Json::array()), kRuntimeFrames,
                                          kStackFramesKept);
  }
  Post([contextId = report.contextId, sequence, stack](ScriptSession& self) {
    self.OnPauseArrived(contextId, sequence, stack);
  });
}

// The reader thread when the pause came, TID_RENDERER when the word was
// sent: the second lets the page go.
void ScriptSession::Resume(PagePause& pause, bool byAnswer) {
  bool now;
  {
    std::lock_guard<Mutex> hold(pause.lock);
    (byAnswer ? pause.answered : pause.paused) = true;
    now = pause.paused && pause.answered && !pause.resumed;
    if (now) pause.resumed = true;
  }
  if (now) Send("Debugger.resume", {});
}

PageCall* ScriptSession::FindCall(int contextId, int sequence) {
  for (PageCall* call : calls_) {
    if (call->context->Id() == contextId && call->sequence == sequence && !call->abandoned) return call;
  }
  return nullptr;
}

void ScriptSession::OnCall(const Report& report) {
  const int sequence = report.payload.value("s", 0);
  const Json target = {{"executionContextId", report.contextId}};
  if (report.payload.value("k", std::string()) == "result") {
    if (PageCall* call = FindCall(report.contextId, sequence)) {
      call->result = report.payload.value("v", Json::object());
      call->pause = report.pause;
    } else {
      // Nobody waits for it any more: the call returns undefined.
      Answer(target, {{"s", sequence}}, report.pause);
    }
    return;
  }
  CefRefPtr<CefV8ContextImpl> context = ended_ ? nullptr : ContextFor(report.contextId);
  if (!context) {
    Answer(target, {{"s", sequence}}, report.pause);
    return;
  }
  PageCall call;
  call.context = context.get();
  call.sequence = sequence;
  call.pause = report.pause;
  calls_.push_back(&call);
  Json answer = Dispatch(context, call, report.payload);
  calls_.pop_back();
  if (call.abandoned || !context->IsValid()) return;
  answer["s"] = sequence;
  answer["p"] = context->Handles().TakePending();
  Answer({{"uniqueContextId", context->UniqueId()}}, std::move(answer), call.pause);
}

void ScriptSession::OnPauseArrived(int contextId, int sequence, std::vector<ScriptFrame> stack) {
  PageCall* call = FindCall(contextId, sequence);
  if (!call || call->stackKnown) return;
  call->stackKnown = true;
  call->stack = std::move(stack);
}

void ScriptSession::AwaitStack(PageCall& call) {
  CEF_REQUIRE_RENDERER_THREAD();
  side_.Inbox().RunUntil([&call, this] { return call.stackKnown || call.abandoned || ended_; }, kPageWaitMs);
}

// The native side of one call; the arguments go before the answer is
// made, so that their release travels with it.
Json ScriptSession::Dispatch(CefRefPtr<CefV8ContextImpl> context, PageCall& call, const Json& payload) {
  CefRefPtr<CefV8Value> self = DecodeValue(context, payload.value("t", Json::object()));
  CefV8ValueList arguments;
  for (const Json& argument : payload.value("a", Json::array())) arguments.push_back(DecodeValue(context, argument));
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  bool handled = false;
  {
    ContextStack::Scope scope(context, &call);
    if (payload.contains("f")) {
      if (const CefV8ContextImpl::Function* function = context->FunctionOf(payload.value("f", 0))) {
        CefRefPtr<CefV8Handler> handler = function->handler;
        const CefString name = function->name;
        if (handler) handled = handler->Execute(name, self, arguments, retval, exception);
      }
    } else if (CefRefPtr<CefV8Accessor> accessor =
                   context->AccessorOf(payload.value("g", payload.value("st", 0)))) {
      const CefString name = payload.value("n", std::string());
      if (payload.contains("g")) {
        handled = accessor->Get(name, self, retval, exception);
      } else {
        CefRefPtr<CefV8Value> value = arguments.empty() ? new CefV8ValueImpl(CefV8ValueImpl::Kind::kUndefined)
                                                        : arguments[0];
        handled = accessor->Set(name, self, value, exception);
        retval = nullptr;
      }
    }
  }
  Json answer = Json::object();
  if (handled && !exception.empty()) {
    answer["x"] = exception.ToString();
  } else if (call.rethrown) {
    answer["xv"] = *call.rethrown;
  } else if (handled && retval) {
    answer["r"] = EncodeValue(*context, retval);
  }
  return answer;
}

void ScriptSession::OnUnanswered(int contextId, int sequence) {
  // The runtime gave up waiting: nothing more goes to it for that call.
  for (PageCall* call : calls_) {
    if (call->context->Id() == contextId && call->sequence == sequence) call->abandoned = true;
  }
}

void ScriptSession::Answer(const Json& target, Json answer, const std::shared_ptr<PagePause>& pause) {
  Json params = {{"functionDeclaration", PutDeclaration(side_.Names())},
                 {"arguments", Json::array({{{"value", std::move(answer)}}})},
                 {"silent", true}};
  params.update(target);
  Send("Runtime.callFunctionOn", std::move(params));
  Resume(*pause, true);
}

std::optional<Json> ScriptSession::Perform(CefV8ContextImpl& context, Json op) {
  CEF_REQUIRE_RENDERER_THREAD();
  if (ended_) return std::nullopt;
  Json pending = context.Handles().TakePending();
  PageCall* call = calls_.empty() ? nullptr : calls_.back();
  if (call && call->context == &context && !call->abandoned) return Step(*call, std::move(pending), std::move(op));
  return Remote(context, std::move(pending), std::move(op));
}

bool ScriptSession::AwaitPause(PageCall& call) {
  auto paused = [&call] {
    std::lock_guard<Mutex> hold(call.pause->lock);
    return call.pause->paused;
  };
  return side_.Inbox().RunUntil([&] { return call.abandoned || ended_ || paused(); }, kPageWaitMs) &&
         !call.abandoned && !ended_;
}

// An operation for a context whose script waits in a call: once the page
// has stopped, the runtime runs it where it waits and reports back, and
// stops again.
std::optional<Json> ScriptSession::Step(PageCall& call, Json pending, Json op) {
  if (!AwaitPause(call)) {
    call.abandoned = true;
    return std::nullopt;
  }
  call.result.reset();
  Answer({{"uniqueContextId", call.context->UniqueId()}},
         {{"s", call.sequence}, {"p", std::move(pending)}, {"op", std::move(op)}}, call.pause);
  const bool reported = side_.Inbox().RunUntil(
      [&call, this] { return call.result.has_value() || call.abandoned || ended_; }, kPageWaitMs);
  if (!reported || !call.result) {
    if (!reported) CEF_LOG(kWarning) << "the page did not answer an operation within " << kPageWaitMs << " ms";
    call.abandoned = true;
    return std::nullopt;
  }
  std::optional<Json> result = std::move(call.result);
  call.result.reset();
  return result;
}

std::optional<Json> ScriptSession::Remote(CefV8ContextImpl& context, Json pending, Json op) {
  Json input = {{"p", std::move(pending)}, {"o", std::move(op)}};
  return ParsedResult(CallAndWait("Runtime.callFunctionOn",
                                  {{"functionDeclaration", OperationDeclaration(side_.Names())},
                                   {"uniqueContextId", context.UniqueId()},
                                   {"arguments", Json::array({{{"value", std::move(input)}}})},
                                   {"returnByValue", true},
                                   {"silent", true}},
                                  &context));
}

std::optional<Json> ScriptSession::ParsedResult(const std::optional<DevToolsReply>& reply) {
  if (!reply || !reply->ok || reply->result.contains("exceptionDetails")) return std::nullopt;
  const Json& value = reply->result.value("result", Json::object()).value("value", Json());
  if (!value.is_string()) return std::nullopt;
  Json parsed = Json::parse(value.get<std::string>(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<DevToolsReply> ScriptSession::CallAndWait(const std::string& method, Json params,
                                                       CefV8ContextImpl* context) {
  if (!RuntimeContext::Get() || ended_) return std::nullopt;
  auto reply = std::make_shared<std::optional<DevToolsReply>>();
  ScriptInbox* inbox = &side_.Inbox();
  browser_->Engine().Connection().Send(method, std::move(params), id_, [reply, inbox](const DevToolsReply& answer) {
    inbox->Push([reply, answer] { *reply = answer; });
  });
  // The engine may not answer for a document that goes meanwhile.
  auto gone = [context] { return context && !context->IsValid(); };
  if (!inbox->RunUntil([&] { return reply->has_value() || gone() || ended_; }, kPageWaitMs)) {
    CEF_LOG(kWarning) << method << " had no reply within " << kPageWaitMs << " ms";
    return std::nullopt;
  }
  if (!reply->has_value()) return std::nullopt;
  return *reply;
}

bool ScriptSession::Evaluate(CefV8ContextImpl& context, const CefString& code, CefRefPtr<CefV8Value>& retval,
                             CefRefPtr<CefV8Exception>& exception) {
  CEF_REQUIRE_RENDERER_THREAD();
  context.FlushOperations();
  const std::optional<DevToolsReply> reply = CallAndWait(
      "Runtime.evaluate",
      {{"expression", code.ToString()},
       {"uniqueContextId", context.UniqueId()},
       {"objectGroup", kEvaluationGroup},
       {"silent", true}},
      &context);
  if (!reply || !reply->ok) return false;
  if (reply->result.contains("exceptionDetails")) {
    exception = CefV8ExceptionImpl::FromEngine(reply->result["exceptionDetails"]);
    Send("Runtime.releaseObjectGroup", {{"objectGroup", kEvaluationGroup}});
    return false;
  }
  const Json remote = reply->result.value("result", Json::object());
  Json encoded = RemoteEncoding(remote);
  if (encoded.is_null()) {
    // An object: the runtime holds it, and the engine lets its own
    // reference go.
    encoded = ParsedResult(CallAndWait("Runtime.callFunctionOn", {{"functionDeclaration", HoldDeclaration(side_.Names())},
                                                                  {"objectId", remote.value("objectId", std::string())},
                                                                  {"returnByValue", true},
                                                                  {"silent", true}},
                                                                 &context))
                  .value_or(Json{{"t", "u"}});
  }
  Send("Runtime.releaseObjectGroup", {{"objectGroup", kEvaluationGroup}});
  retval = DecodeValue(&context, encoded);
  return true;
}

}  // namespace cef_runtime
