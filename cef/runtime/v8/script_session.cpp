#include "runtime/v8/script_session.h"

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/reader_thread.h"
#include "runtime/v8/context_stack.h"
#include "runtime/v8/navigation_request.h"
#include "runtime/v8/recipe_replay.h"
#include "runtime/v8/render_side.h"
#include "runtime/v8/v8_context_impl.h"
#include "runtime/v8/v8_exception_impl.h"
#include "runtime/v8/v8_stack_trace_impl.h"
#include "runtime/v8/v8_value_impl.h"
#include "runtime/v8/value_codec.h"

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

std::string WithoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// What the engine calls the reason of a navigation the page asked for.
cef_navigation_type_t NavigationTypeOf(const std::string& reason) {
  if (reason == "anchorClick") return NAVIGATION_LINK_CLICKED;
  if (reason == "formSubmissionGet" || reason == "formSubmissionPost") return NAVIGATION_FORM_SUBMITTED;
  if (reason == "reload") return NAVIGATION_RELOAD;
  return NAVIGATION_OTHER;
}

}  // namespace

ScriptSession::ScriptSession(RenderSide& side, CefRefPtr<BrowserImpl> browser, const std::string& sessionId,
                             std::function<void()> onReady)
    : side_(side), id_(sessionId), browser_(browser), onReady_(std::move(onReady)) {}

ScriptSession::~ScriptSession() = default;

void ScriptSession::SetUp() {
  side_.AddSession(shared_from_this());
  // Scripts the engine no longer runs are not kept for the debugger.
  Send("Debugger.enable", {{"maxScriptsCacheSize", 0}});
  // Before the binding: the headless shell puts a binding into the
  // session's first, still empty document only once the domain is on
  // (the full browser does either way), and the page runtime that
  // runs at once in that document must find it.
  Send("Runtime.enable", {});
  Send("Runtime.addBinding", {{"name", side_.Names().binding}});
  // The document requests of the session's frames wait until decided.
  if (side_.WatchesNavigations()) {
    Send("Fetch.enable",
         {{"patterns", Json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}}})}});
  }
  const auto [version, script] = side_.Recipes().CurrentScript();
  std::weak_ptr<ScriptSession> weak = weak_from_this();
  ScriptInbox* inbox = &side_.Inbox();
  if (!RuntimeContext::Get()) return;
  browser_->Engine().Connection().Send("Page.addScriptToEvaluateOnNewDocument", {{"source", script}, {"runImmediately", true}}, id_,
                         [weak, inbox, version](const DevToolsReply& reply) {
                           const std::string identifier = reply.result.value("identifier", std::string());
                           inbox->Push([weak, version, identifier] {
                             if (auto self = weak.lock()) self->OnInstalled(version, identifier);
                           });
                         });
}

void ScriptSession::Send(const std::string& method, Json params) {
  if (RuntimeContext::Get()) browser_->Engine().Connection().Send(method, std::move(params), id_);
}

void ScriptSession::Post(std::function<void(ScriptSession&)> handler) {
  std::shared_ptr<ScriptSession> self = shared_from_this();
  side_.Inbox().Push([self, handler] { handler(*self); });
}

// ---- The reader thread ----

void ScriptSession::OnEvent(const std::string& method, const Json& params) {
  REQUIRE_READER_THREAD();
  if (ended_) return;
  if (method == "Runtime.bindingCalled") return OnBinding(params);
  if (method == "Debugger.paused") return OnPaused(params);
  if (method == "Fetch.requestPaused") return OnRequestPaused(params);
  if (method == "Page.frameRequestedNavigation") {
    requested_[params.value("frameId", std::string())] = {{"url", params.value("url", std::string())},
                                                          {"reason", params.value("reason", std::string())}};
    return;
  }
  if (method == "Runtime.executionContextCreated") {
    const Json& context = params.value("context", Json::object());
    const Json& aux = context.value("auxData", Json::object());
    if (!aux.value("isDefault", false)) return;
    ContextInfo info{context.value("id", 0), context.value("uniqueId", std::string()),
                     aux.value("frameId", std::string())};
    Post([info](ScriptSession& self) { self.OnContextCreated(info); });
  } else if (method == "Runtime.executionContextDestroyed") {
    const int id = params.value("executionContextId", 0);
    Post([id](ScriptSession& self) { self.OnContextDestroyed(id); });
  } else if (method == "Runtime.executionContextsCleared") {
    Post([](ScriptSession& self) { self.OnContextsCleared(); });
  } else if (method == "Runtime.exceptionThrown" && side_.UncaughtExceptionStackSize() > 0) {
    const Json details = params.value("exceptionDetails", Json::object());
    Post([details](ScriptSession& self) { self.OnException(details); });
  }
}

void ScriptSession::OnBinding(const Json& params) {
  if (params.value("name", std::string()) != side_.Names().binding) return;
  Json payload = Json::parse(params.value("payload", std::string()), nullptr, false);
  if (!payload.is_object()) return;
  const int contextId = params.value("executionContextId", 0);
  const std::string kind = payload.value("k", std::string());
  if (kind == "hello") {
    const int version = payload.value("v", 0);
    const std::string url = payload.value("u", std::string());
    Post([contextId, version, url](ScriptSession& self) { self.OnHello(contextId, version, url); });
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

// A frame's document request. One the page asked for waits for
// OnBeforeNavigation; the application's own (LoadURL, Reload, history) go
// on at once.
void ScriptSession::OnRequestPaused(const Json& params) {
  const std::string requestId = params.value("requestId", std::string());
  const std::string frameId = params.value("frameId", std::string());
  const Json request = params.value("request", Json::object());
  auto asked = requested_.find(frameId);
  if (asked == requested_.end() || WithoutFragment(asked->second.value("url", std::string())) !=
                                       WithoutFragment(request.value("url", std::string()))) {
    Send("Fetch.continueRequest", {{"requestId", requestId}});
    return;
  }
  const std::string reason = asked->second.value("reason", std::string());
  requested_.erase(asked);
  Post([requestId, frameId, request, reason](ScriptSession& self) {
    self.DecideNavigation(requestId, frameId, request, reason);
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

void ScriptSession::ReleaseContexts() {
  REQUIRE_READER_THREAD();
  if (ended_) return;
  // No pause follows a call that the dead renderer reported.
  report_.reset();
  requested_.clear();
  Post([](ScriptSession& self) { self.OnContextsCleared(); });
}

void ScriptSession::End() {
  if (ended_.exchange(true)) return;
  Post([](ScriptSession& self) { self.OnEnded(); });
}

// ---- TID_RENDERER ----

void ScriptSession::DecideNavigation(const std::string& requestId, const std::string& frameId, const Json& request,
                                     const std::string& reason) {
  CefRefPtr<FrameImpl> frame = browser_ ? browser_->Frames().Find(frameId) : nullptr;
  CefRefPtr<CefRenderProcessHandler> handler = side_.Handler();
  bool cancel = false;
  if (frame && handler) {
    const std::string firstParty =
        frame->IsMain() ? request.value("url", std::string()) : browser_->GetMainFrame()->GetURL().ToString();
    cancel = handler->OnBeforeNavigation(browser_.get(), frame.get(),
                                         new NavigationRequest(request, frame->IsMain(), firstParty),
                                         NavigationTypeOf(reason), false);
  }
  // An aborted navigation leaves the frame as it was.
  if (cancel) {
    Send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}});
  } else {
    Send("Fetch.continueRequest", {{"requestId", requestId}});
  }
}

void ScriptSession::OnEnded() {
  OnContextsCleared();
  calls_.clear();
  browser_ = nullptr;
  onReady_ = nullptr;
}

void ScriptSession::Install(int version, const std::string& script) {
  CEF_REQUIRE_RENDERER_THREAD();
  if (ended_ || version <= installedVersion_) return;
  std::weak_ptr<ScriptSession> weak = weak_from_this();
  ScriptInbox* inbox = &side_.Inbox();
  if (!RuntimeContext::Get()) return;
  // Documents that run already keep their runtime.
  browser_->Engine().Connection().Send("Page.addScriptToEvaluateOnNewDocument", {{"source", script}, {"runImmediately", false}},
                         id_, [weak, inbox, version](const DevToolsReply& reply) {
                           const std::string identifier = reply.result.value("identifier", std::string());
                           inbox->Push([weak, version, identifier] {
                             if (auto self = weak.lock()) self->OnInstalled(version, identifier);
                           });
                         });
}

void ScriptSession::OnInstalled(int version, const std::string& identifier) {
  if (ended_ || identifier.empty() || version <= installedVersion_) return;
  installedVersion_ = version;
  if (!scriptIdentifier_.empty()) {
    Send("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", scriptIdentifier_}});
  }
  scriptIdentifier_ = identifier;
  MaybeReady();
}

// Ready once the session's first context has run OnContextCreated (the
// page's empty first document: what the application installs is known
// then) and new documents start with the newest recipe.
void ScriptSession::MaybeReady() {
  if (!onReady_ || readyTold_ || !contextCreatedOnce_) return;
  if (installedVersion_ != side_.Recipes().CurrentScript().first) return;
  readyTold_ = true;
  onReady_();
}

void ScriptSession::OnContextCreated(const ContextInfo& info) {
  if (ended_) return;
  infos_[info.id] = info;
  auto hello = hellos_.find(info.id);
  if (hello == hellos_.end()) return;
  const Hello said = hello->second;
  hellos_.erase(hello);
  OnHello(info.id, said.version, said.url);
}

void ScriptSession::OnHello(int contextId, int version, const std::string& url) {
  if (ended_ || contexts_.count(contextId)) return;
  auto info = infos_.find(contextId);
  if (info == infos_.end()) {
    hellos_[contextId] = Hello{version, url};
    return;
  }
  CefRefPtr<CefV8ContextImpl> context = CreateContext(info->second, version);
  // The engine tells the frame's new address a little later; the
  // document's context is made now. An error page stands for the address
  // that failed, which the frame keeps.
  if (context && !url.empty() && !url.starts_with("chrome-error:")) {
    if (CefRefPtr<FrameImpl> frame = browser_ ? browser_->Frames().Find(info->second.frameId) : nullptr) {
      frame->SetUrl(url);
    }
  }
  RunContextCreated(context, version);
}

CefRefPtr<CefV8ContextImpl> ScriptSession::ContextFor(int contextId) {
  auto known = contexts_.find(contextId);
  if (known != contexts_.end()) return known->second;
  auto info = infos_.find(contextId);
  if (info == infos_.end()) return nullptr;
  // A call came before the runtime's hello: the context is made now.
  auto hello = hellos_.find(contextId);
  const int version = hello == hellos_.end() ? -1 : hello->second.version;
  CefRefPtr<CefV8ContextImpl> context = CreateContext(info->second, version);
  RunContextCreated(context, version);
  return context;
}

CefRefPtr<CefV8ContextImpl> ScriptSession::CreateContext(const ContextInfo& info, int version) {
  if (!browser_) return nullptr;
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(info.frameId);
  if (!frame) {
    CEF_LOG(kWarning) << "a script context of an unknown frame was left without OnContextCreated";
    return nullptr;
  }
  std::shared_ptr<const ContextRecipe> recipe = side_.Recipes().Find(version);
  CefRefPtr<CefV8ContextImpl> context = new CefV8ContextImpl(
      weak_from_this(), info.id, info.uniqueId, browser_, frame, recipe ? -recipe->Creations() - 1 : -1);
  // Until OnContextCreated binds its own, the recipe's functions call the
  // handlers they were recorded with.
  if (recipe) {
    for (const auto& step : recipe->Steps()) {
      if (step.handler) context->BindFunction(step.op["h"].get<int>(), step.handler, step.op.value("n", std::string()));
    }
  }
  contexts_[info.id] = context;
  return context;
}

void ScriptSession::RunContextCreated(CefRefPtr<CefV8ContextImpl> context, int version) {
  CefRefPtr<CefRenderProcessHandler> handler = side_.Handler();
  if (!context || !handler) return;
  RecipeReplay replay(side_.Recipes().Find(version), *context);
  context->SetReplay(&replay);
  {
    ContextStack::Scope scope(context, nullptr);
    handler->OnContextCreated(browser_.get(), context->GetFrame(), context.get());
  }
  context->SetReplay(nullptr);
  if (side_.Recipes().Offer(replay.Finish())) side_.Publish();
  contextCreatedOnce_ = true;
  MaybeReady();
}

void ScriptSession::OnContextDestroyed(int contextId) {
  infos_.erase(contextId);
  hellos_.erase(contextId);
  auto it = contexts_.find(contextId);
  if (it == contexts_.end()) return;
  CefRefPtr<CefV8ContextImpl> context = it->second;
  contexts_.erase(it);
  Release(context);
}

void ScriptSession::OnContextsCleared() {
  infos_.clear();
  hellos_.clear();
  std::map<int, CefRefPtr<CefV8ContextImpl>> gone;
  gone.swap(contexts_);
  for (auto& [id, context] : gone) Release(context);
}

void ScriptSession::Release(CefRefPtr<CefV8ContextImpl> context) {
  for (PageCall* call : calls_) {
    if (call->context == context.get()) call->abandoned = true;
  }
  if (CefRefPtr<CefRenderProcessHandler> handler = side_.Handler()) {
    ContextStack::Scope scope(context, nullptr);
    handler->OnContextReleased(context->GetBrowser(), context->GetFrame(), context.get());
  }
  context->Invalidate();
}

void ScriptSession::OnException(const Json& details) {
  CefRefPtr<CefRenderProcessHandler> handler = side_.Handler();
  auto it = contexts_.find(details.value("executionContextId", 0));
  if (!handler || it == contexts_.end()) return;
  CefRefPtr<CefV8ContextImpl> context = it->second;
  const Json& frames = details.value("stackTrace", Json::object()).value("callFrames", Json::array());
  CefRefPtr<CefV8StackTrace> trace = new CefV8StackTraceImpl(
      CefV8StackTraceImpl::FramesOf(frames, 0, static_cast<size_t>(side_.UncaughtExceptionStackSize())));
  ContextStack::Scope scope(context, nullptr);
  handler->OnUncaughtException(context->GetBrowser(), context->GetFrame(), context.get(),
                               CefV8ExceptionImpl::FromEngine(details), trace);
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
