#include "runtime/v8/script_session.h"

#include "runtime/threads/reader_thread.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/page_host.h"
#include "runtime/context/engine_supervisor.h"
#include "runtime/context/runtime_context.h"
#include "runtime/v8/render_side.h"
#include "runtime/v8/v8_context_impl.h"

// The session itself: its setup before the page runs, the reader
// thread's routing of its events to its jobs (the contexts' life in
// script_contexts.cpp, calls and pauses in script_calls.cpp, navigations
// in script_navigations.cpp, the recipe's script in script_install.cpp),
// and its end. OnEvent runs on the reader thread and posts what is
// TID_RENDERER's to the inbox.

namespace cef_runtime {

ScriptSession::ScriptSession(RenderSide& side, CefRefPtr<PageHost> browser, const std::string& sessionId,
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
  AddScript(version, script, true);
}

void ScriptSession::Send(const std::string& method, Json params) {
  if (RuntimeContext::Get()) browser_->Engine().Connection().Send(method, std::move(params), id_);
}

void ScriptSession::Post(std::function<void(ScriptSession&)> handler) {
  std::shared_ptr<ScriptSession> self = shared_from_this();
  side_.Inbox().Push([self, handler] { handler(*self); });
}

void ScriptSession::OnEvent(const std::string& method, const Json& params, uint64_t order) {
  REQUIRE_READER_THREAD();
  if (ended_) return;
  if (method == "Runtime.bindingCalled") return OnBinding(params, order);
  if (method == "Debugger.paused") return OnPaused(params);
  if (method == "Fetch.requestPaused") return OnRequestPaused(params);
  if (method == "Page.frameRequestedNavigation") return OnNavigationRequested(params);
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

void ScriptSession::OnEnded() {
  OnContextsCleared();
  calls_.clear();
  browser_ = nullptr;
  onReady_ = nullptr;
}

}  // namespace cef_runtime
