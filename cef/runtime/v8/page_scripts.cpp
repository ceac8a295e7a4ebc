/*
 * Keeps the script sessions of one browser in a map by protocol session id: the page's is made on
 * TID_UI, those of frames on the reader thread as their targets attach. Events arrive with a
 * session id and either change the map, tell the browser of a new frame, or go on to the session
 * they belong to. Threads share the map, so lock_ guards it; sessions are taken out under the lock
 * and ended after it is released.
 */
#include "runtime/v8/page_scripts.h"

#include "runtime/threads/reader_thread.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/page_host.h"
#include "runtime/context/runtime_context.h"
#include "runtime/engine/unkept_targets.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/thread_registry.h"
#include "runtime/v8/render_side.h"
#include "runtime/v8/script_session.h"

namespace cef_runtime {

namespace {

// Frames in processes of their own attach to their page's (or frame's)
// session and wait until they are set up. Its workers attach too and are
// let run at once: the engine holds every target that waits for the
// debugger, whether the filter admits it or not.
const Json kFrameAttach = {{"autoAttach", true},
                           {"waitForDebuggerOnStart", true},
                           {"flatten", true},
                           {"filter", Json::array({{{"type", "browser"}, {"exclude", true}},
                                                   {{"type", "tab"}, {"exclude", true}},
                                                   Json::object()})}};

}  // namespace

bool PageScripts::SetUp(const std::string& sessionId, std::function<void()> onReady) {
  CEF_REQUIRE_UI_THREAD();
  RuntimeContext* runtime = RuntimeContext::Get();
  if (!runtime || !runtime->Render().Handler()) return false;
  CefRefPtr<PageHost> browser = browser_;
  // The post brings onReady to TID_UI whatever thread the session reports on, and the captured
  // reference keeps the PageHost alive until then.
  auto session = std::make_shared<ScriptSession>(runtime->Render(), browser, sessionId, [browser, onReady] {
    PostToThread(TID_UI, [browser, onReady] { onReady(); });
  });
  {
    // The session enters the map before its set-up starts, so that events arriving during the
    // set-up find it.
    std::lock_guard<Mutex> hold(lock_);
    sessions_[sessionId] = session;
  }
  session->SetUp();
  browser_->Engine().Connection().Send("Target.setAutoAttach", kFrameAttach, sessionId);
  return true;
}

// The caller gets a reference of its own, so the session outlives the lock even if it is detached
// meanwhile.
std::shared_ptr<ScriptSession> PageScripts::Find(const std::string& sessionId) {
  std::lock_guard<Mutex> hold(lock_);
  auto it = sessions_.find(sessionId);
  return it == sessions_.end() ? nullptr : it->second;
}

void PageScripts::OnEvent(const std::string& sessionId, const std::string& method, const Json& params) {
  REQUIRE_READER_THREAD();
  if (method == "Target.attachedToTarget") {
    if (IsFrameTarget(params)) return AttachFrame(params);
    if (RuntimeContext::Get()) LetRun(browser_->Engine().Connection(), params);
    return;
  }
  // The session that ended is the one named in the parameters; `sessionId` is the session that
  // reported it.
  if (method == "Target.detachedFromTarget") return DetachFrame(params.value("sessionId", std::string()));
  if (method == "Page.frameAttached") {
    // Known at once, before TID_UI hears of it: a context of the frame may
    // come next.
    browser_->AttachFrame(params.value("frameId", std::string()), params.value("parentFrameId", std::string()));
    return;
  }
  // Events of a session that is not in the map, such as one already detached, are dropped.
  if (std::shared_ptr<ScriptSession> session = Find(sessionId)) session->OnEvent(method, params, browser_->EventsRead());
}

void PageScripts::AttachFrame(const Json& params) {
  RuntimeContext* runtime = RuntimeContext::Get();
  // The id of the new session, not of the one the event came through.
  const std::string sessionId = params.value("sessionId", std::string());
  if (!runtime || sessionId.empty()) return;
  // The frame is the target; its contexts come next.
  const Json& target = params.value("targetInfo", Json::object());
  browser_->AttachFrame(target.value("targetId", std::string()), target.value("parentFrameId", std::string()));
  std::shared_ptr<ScriptSession> session;
  {
    std::lock_guard<Mutex> hold(lock_);
    // Checked under the lock that EndSessions takes to set it: a frame that attaches after End()
    // cannot slip into the emptied map, where nothing would end it.
    if (ended_) return;
    // No onReady: the frame is held by the engine and let go by the last command below.
    session = std::make_shared<ScriptSession>(runtime->Render(), browser_, sessionId, nullptr);
    sessions_[sessionId] = session;
  }
  CefRefPtr<PageHost> browser = browser_;
  // The route comes before Runtime.enable, which makes the engine report the contexts that already
  // exist; without it those events would not reach this session.
  browser_->Engine().Router().Add(sessionId, [browser, sessionId](const std::string& method, Json& event) {
    browser->OnFrameSessionEvent(sessionId, method, event);
  });
  DevToolsConnection& engine = browser_->Engine().Connection();
  engine.Send("Page.enable", {}, sessionId);
  engine.Send("Runtime.enable", {}, sessionId);
  session->SetUp();
  // Auto-attach covers only the targets directly related to a session, so each frame's session
  // asks again for the frames nested in it.
  engine.Send("Target.setAutoAttach", kFrameAttach, sessionId);
  // Sent last, since the frame may run its scripts as soon as the engine takes this command.
  engine.Send("Runtime.runIfWaitingForDebugger", {}, sessionId);
}

void PageScripts::DetachFrame(const std::string& sessionId) {
  std::shared_ptr<ScriptSession> session;
  {
    std::lock_guard<Mutex> hold(lock_);
    auto it = sessions_.find(sessionId);
    // Whoever takes a session out of the map ends it, so one that EndSessions already took is not
    // ended again here.
    if (it == sessions_.end()) return;
    session = it->second;
    sessions_.erase(it);
  }
  if (RuntimeContext::Get()) browser_->Engine().Router().Remove(sessionId);
  session->End();
}

void PageScripts::RendererGone() {
  REQUIRE_READER_THREAD();
  std::lock_guard<Mutex> hold(lock_);
  for (auto& [id, session] : sessions_) session->ReleaseContexts();
}

// ended_ stays as it is, so frames of the browser's next page can still attach.
void PageScripts::PageLost() { EndSessions(false); }

void PageScripts::End() { EndSessions(true); }

// The page's own session is routed by the browser; the frames' sessions
// are routed here.
void PageScripts::EndSessions(bool forGood) {
  std::map<std::string, std::shared_ptr<ScriptSession>> gone;
  {
    std::lock_guard<Mutex> hold(lock_);
    // Once set it stays set: a PageLost() that follows End() does not clear it.
    ended_ = ended_ || forGood;
    // The swap empties the map in one step, and the loop below then works on sessions no other
    // thread can find there.
    gone.swap(sessions_);
  }
  RuntimeContext* runtime = RuntimeContext::Get();
  const std::string pageSession = browser_->SessionId();
  for (auto& [id, session] : gone) {
    if (runtime && id != pageSession) browser_->Engine().Router().Remove(id);
    session->End();
  }
}

}  // namespace cef_runtime
