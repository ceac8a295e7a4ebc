#include "runtime/v8/script_session.h"

#include "runtime/threads/reader_thread.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/page_host.h"
#include "runtime/context/engine_supervisor.h"
#include "runtime/context/runtime_context.h"
#include "runtime/v8/render_side.h"

// The recipe's script in the session's new documents: the newest
// runtime added as the recipe grows, the one it replaces removed, and the
// session told ready once its first context ran OnContextCreated and new
// documents start with the newest recipe. TID_RENDERER (SetUp's first
// script: any thread, before the page runs). Owns installedVersion_,
// scriptIdentifier_ and readyTold_.

namespace cef_runtime {

// New documents of the session start with `script`, the runtime of
// recipe `version`; the engine's answer reaches OnInstalled.
void ScriptSession::AddScript(int version, const std::string& script, bool runImmediately) {
  std::weak_ptr<ScriptSession> weak = weak_from_this();
  ScriptInbox* inbox = &side_.Inbox();
  if (!RuntimeContext::Get()) return;
  browser_->Engine().Connection().Send("Page.addScriptToEvaluateOnNewDocument",
                                       {{"source", script}, {"runImmediately", runImmediately}}, id_,
                                       [weak, inbox, version](const DevToolsReply& reply) {
                                         const std::string identifier = reply.result.value("identifier", std::string());
                                         inbox->Push([weak, version, identifier] {
                                           if (auto self = weak.lock()) self->OnInstalled(version, identifier);
                                         });
                                       });
}

void ScriptSession::Install(int version, const std::string& script) {
  CEF_REQUIRE_RENDERER_THREAD();
  if (ended_ || version <= installedVersion_) return;
  // Documents that run already keep their runtime.
  AddScript(version, script, false);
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

}  // namespace cef_runtime
