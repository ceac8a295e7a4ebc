#include "runtime/v8/script_session.h"

#include "runtime/browser/page_host.h"
#include "runtime/common/log.h"
#include "runtime/v8/context_stack.h"
#include "runtime/v8/recipe_replay.h"
#include "runtime/v8/render_side.h"
#include "runtime/v8/v8_context_impl.h"
#include "runtime/v8/v8_exception_impl.h"
#include "runtime/v8/v8_stack_trace_impl.h"

// The script contexts' life, on TID_RENDERER: the main-world context of
// every document, made once both the engine (its execution context) and
// the page runtime (its hello) have told of it, given to
// OnContextCreated with the recipe replayed, released when the engine
// drops it; and the uncaught exceptions of the contexts. Owns infos_,
// hellos_ and contexts_.

namespace cef_runtime {

void ScriptSession::OnContextCreated(const ContextInfo& info) {
  if (ended_) return;
  infos_[info.id] = info;
  auto hello = hellos_.find(info.id);
  if (hello == hellos_.end()) return;
  const Hello said = hello->second;
  hellos_.erase(hello);
  OnHello(info.id, said);
}

void ScriptSession::OnHello(int contextId, const Hello& said) {
  if (ended_ || contexts_.count(contextId)) return;
  auto info = infos_.find(contextId);
  if (info == infos_.end()) {
    hellos_[contextId] = said;
    return;
  }
  CefRefPtr<CefV8ContextImpl> context = CreateContext(info->second, said.version);
  // The engine tells the frame's new address a little later; the
  // document's context is made now. An error page stands for the address
  // that failed, which the frame keeps. A hello read before the frame's
  // next commit may be handled after it: the frame keeps the newer address.
  if (context && !said.url.empty() && !said.url.starts_with("chrome-error:")) {
    if (browser_) browser_->SetFrameUrl(info->second.frameId, said.url, said.order);
  }
  RunContextCreated(context, said.version);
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
  CefRefPtr<CefFrame> frame = browser_->FindFrame(info.frameId);
  if (!frame) {
    CEF_LOG(kWarning) << "a script context of an unknown frame was left without OnContextCreated";
    return nullptr;
  }
  std::shared_ptr<const ContextRecipe> recipe = side_.Recipes().Find(version);
  CefRefPtr<CefV8ContextImpl> context = new CefV8ContextImpl(
      weak_from_this(), info.id, info.uniqueId, browser_->Browser(), frame, recipe ? -recipe->Creations() - 1 : -1);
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
    handler->OnContextCreated(browser_->Browser(), context->GetFrame(), context.get());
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

}  // namespace cef_runtime
