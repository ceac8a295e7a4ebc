/*
 * Relays protocol messages between a developer-tools front end and a session of the page it
 * inspects. Install resets the state and starts attaching; until a session exists, the front end's
 * messages wait in a queue. After that a binding call goes through OnEvent, FromFrontEnd and
 * Forward to the page, while replies and page events return through Deliver. The shared state is
 * read and changed under one lock, and most methods copy what they need and release it before
 * sending. Once Stop has run, late replies and events are no longer delivered.
 */
#include "runtime/devtools/devtools_relay.h"

#include "runtime/threads/reader_thread.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/page_host.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/devtools/front_end_host_js.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

const char kRelayBinding[] = "__cefDevToolsSend";
const char kFrontEndOrigin[] = "devtools://devtools";
// The inspected page may not have its page yet (a new engine is giving
// every browser one): the session is asked for again.
constexpr int kAttachAttempts = 10;
// Ten attempts have nine pauses between them, so the relay gives up after about nine seconds plus
// the time the replies take.
constexpr int64_t kAttachPauseMs = 1000;
// The protocol's code for a failed command, when the engine gave none.
constexpr int kServerError = -32000;

}  // namespace

const char DevToolsRelay::kFrontEndUrl[] = "devtools://devtools/bundled/devtools_app.html";

// The point (0, 0) means that no element was asked for, so `inspectAt_` stays empty.
DevToolsRelay::DevToolsRelay(PageHost* frontEnd, CefRefPtr<PageHost> inspected, const CefPoint& inspectAt)
    : frontEnd_(frontEnd), inspected_(inspected) {
  if (inspectAt.x || inspectAt.y) inspectAt_ = inspectAt;
}

void DevToolsRelay::Install() {
  CEF_REQUIRE_UI_THREAD();
  {
    std::lock_guard<Mutex> hold(lock_);
    if (stopped_) return;
    // What was learned from the previous page of the front end is void now: its context ids, its
    // sessions and its queued messages. `inspectAt_` is kept, so an element asked for earlier can
    // still be selected in the new page.
    ++generation_;
    rootSession_.clear();
    children_.clear();
    waiting_.clear();
    frontEndContexts_.clear();
    deliveryContext_ = 0;
    documentKnown_ = false;
  }
  frontEnd_->Send("Runtime.addBinding", {{"name", kRelayBinding}});
  frontEnd_->Send("Page.addScriptToEvaluateOnNewDocument",
                  {{"source", scripts::kFrontEndHost}, {"runImmediately", true}});
  Attach(1);
}

// Asks for a session of the inspected page and tries again after a pause when that fails. The
// generation is copied before sending, so that the reply can tell whether Install has run again in
// the meantime.
void DevToolsRelay::Attach(int attempt) {
  RuntimeContext* context = RuntimeContext::Get();
  CefRefPtr<PageHost> inspected;
  uint64_t generation;
  {
    std::lock_guard<Mutex> hold(lock_);
    if (stopped_ || !context) return;
    inspected = inspected_;
    generation = generation_;
  }
  CefRefPtr<PageHost> frontEnd = frontEnd_;
  // With "flatten" the session shares this connection, and its messages are told apart by their
  // session id. The lambda holds a reference to the front end's PageHost while the reply is
  // pending.
  inspected_->Engine().Connection().Send(
      "Target.attachToTarget", {{"targetId", inspected->TargetId()}, {"flatten", true}}, {},
      [this, frontEnd, generation, attempt](const DevToolsReply& reply) {
        if (reply.ok) return OnAttached(reply.result.value("sessionId", std::string()));
        {
          std::lock_guard<Mutex> hold(lock_);
          // A failure that arrives after another Install is dropped, because that Install has
          // started its own attempts.
          if (stopped_ || generation != generation_) return;
        }
        if (attempt >= kAttachAttempts) {
          CEF_LOG(kError) << "the developer tools could not reach their page (" << reply.error << ")";
          return;
        }
        PostToThread(TID_UI, [this, frontEnd, attempt] { Attach(attempt + 1); }, kAttachPauseMs);
      });
}

void DevToolsRelay::OnAttached(const std::string& sessionId) {
  RuntimeContext* context = RuntimeContext::Get();
  if (!context) return;
  std::deque<std::string> waiting;
  {
    std::lock_guard<Mutex> hold(lock_);
    // A session that comes after Stop, or when there already is one, is given back at once so that
    // it does not stay attached unused.
    if (stopped_ || !rootSession_.empty()) {
      inspected_->Engine().Connection().Send("Target.detachFromTarget", {{"sessionId", sessionId}});
      return;
    }
    // The session is set and the queue taken under one lock. OnEvent checks and queues under the
    // same lock, so no message can be added to the queue after it was emptied and stay there.
    rootSession_ = sessionId;
    waiting.swap(waiting_);
  }
  CefRefPtr<PageHost> frontEnd = frontEnd_;
  // The route is added before the queued messages are sent, so that the events they cause find a
  // handler.
  inspected_->Engine().Router().Add(sessionId, [this, frontEnd, sessionId](const std::string& method, Json& params) {
    FromPage(sessionId, method, params);
  });
  for (const std::string& text : waiting) FromFrontEnd(text);
}

// Context events only update the bookkeeping and return false, so the caller can handle them as
// well. A call of the relay's binding returns true even when it is dropped.
bool DevToolsRelay::OnEvent(const std::string& method, const Json& params) {
  REQUIRE_READER_THREAD();
  if (method == "Runtime.executionContextCreated") {
    const Json& context = params.value("context", Json::object());
    // Only the default context of a frame counts, not the isolated worlds that share its origin.
    const bool main = context.value("auxData", Json::object()).value("isDefault", false);
    if (main && context.value("origin", std::string()) == kFrontEndOrigin) {
      std::lock_guard<Mutex> hold(lock_);
      frontEndContexts_.insert(context.value("id", 0));
    }
    return false;
  }
  if (method == "Runtime.executionContextDestroyed" || method == "Runtime.executionContextsCleared") {
    std::lock_guard<Mutex> hold(lock_);
    const int id = params.value("executionContextId", 0);
    if (method == "Runtime.executionContextsCleared") {
      frontEndContexts_.clear();
    } else {
      frontEndContexts_.erase(id);
    }
    // Zero means that there is nowhere to deliver to. Messages are then dropped until a binding
    // call names a live context again.
    if (!frontEndContexts_.count(deliveryContext_)) deliveryContext_ = 0;
    return false;
  }
  if (method != "Runtime.bindingCalled" || params.value("name", std::string()) != kRelayBinding) return false;
  const int contextId = params.value("executionContextId", 0);
  {
    std::lock_guard<Mutex> hold(lock_);
    // A document of another origin in the front end's browser (a link
    // followed, say) reaches nothing.
    if (stopped_ || !frontEndContexts_.count(contextId)) return true;
    // Answers go to the context that spoke last.
    deliveryContext_ = contextId;
    if (rootSession_.empty()) {
      waiting_.push_back(params.value("payload", std::string()));
      return true;
    }
  }
  FromFrontEnd(params.value("payload", std::string()));
  return true;
}

// Text that is not valid JSON parses to a discarded value, fails the object test and is ignored
// without an answer.
void DevToolsRelay::FromFrontEnd(const std::string& text) {
  const Json message = Json::parse(text, nullptr, false);
  if (message.is_object() && message.contains("id") && message.contains("method")) Forward(message);
}

void DevToolsRelay::Forward(const Json& message) {
  RuntimeContext* context = RuntimeContext::Get();
  const Json id = message["id"];
  const std::string method = message.value("method", std::string());
  const std::string session = message.value("sessionId", std::string());
  std::string target;
  {
    std::lock_guard<Mutex> hold(lock_);
    // No session id means the root session, and a known child's id stands for itself. Any other id
    // leaves the target empty and is answered with an error below, so the front end cannot reach a
    // session outside the inspected page.
    target = session.empty() ? rootSession_ : children_.count(session) ? session : std::string();
  }
  // Puts the front end's own id and session id back on the reply, since the connection numbers its
  // commands itself.
  auto answer = [id, session](Json body) {
    body["id"] = id;
    if (!session.empty()) body["sessionId"] = session;
    return body;
  };
  if (target.empty() || !context) {
    Deliver(answer({{"error", {{"code", kServerError}, {"message", "no such session"}}}}));
    return;
  }
  CefRefPtr<PageHost> frontEnd = frontEnd_;
  inspected_->Engine().Connection().Send(
      method, message.value("params", Json::object()), target,
      [this, frontEnd, answer, method, session](const DevToolsReply& reply) {
        Json body = reply.ok ? Json{{"result", reply.result}}
                             : Json{{"error", {{"code", reply.errorCode ? reply.errorCode : kServerError},
                                               {"message", reply.error}}}};
        Deliver(answer(std::move(body)));
        // Only a successful DOM.getDocument on the root session shows that the front end has the
        // document. The answer is delivered before InspectPending runs, so the front end knows the
        // document before it is told to select a node in it.
        if (!reply.ok || !session.empty() || method != "DOM.getDocument") return;
        {
          std::lock_guard<Mutex> hold(lock_);
          documentKnown_ = true;
        }
        InspectPending();
      });
}

void DevToolsRelay::FromPage(const std::string& sessionId, const std::string& method, Json& params) {
  RuntimeContext* context = RuntimeContext::Get();
  const std::string child = params.value("sessionId", std::string());
  if (method == "Target.attachedToTarget" && context) {
    {
      std::lock_guard<Mutex> hold(lock_);
      if (stopped_) return;
      // The child is recorded before the event is delivered below, so the front end's first
      // message to it is not refused as an unknown session.
      children_.insert(child);
    }
    CefRefPtr<PageHost> frontEnd = frontEnd_;
    // A child's events come back through this same method, so sessions nested deeper are recorded
    // in the same flat set.
    inspected_->Engine().Router().Add(child, [this, frontEnd, child](const std::string& childMethod, Json& childParams) {
      FromPage(child, childMethod, childParams);
    });
  } else if (method == "Target.detachedFromTarget" && context) {
    std::lock_guard<Mutex> hold(lock_);
    children_.erase(child);
    inspected_->Engine().Router().Remove(child);
  }
  // `params` is moved from here, which is why the child's id was copied out at the start.
  Json message = {{"method", method}, {"params", std::move(params)}};
  {
    std::lock_guard<Mutex> hold(lock_);
    // Events of the root session carry no session id, just as the front end leaves it out when it
    // addresses that session.
    if (sessionId != rootSession_) message["sessionId"] = sessionId;
  }
  Deliver(message);
}

void DevToolsRelay::Deliver(const Json& message) {
  int context;
  {
    std::lock_guard<Mutex> hold(lock_);
    if (stopped_) return;
    context = deliveryContext_;
  }
  // Only answers to the front end's messages and events after them come:
  // the front end has spoken from `context` before.
  if (!context) return;
  // The message travels as a string argument instead of being pasted into the function's source,
  // so its quotes and line breaks need no escaping for script.
  frontEnd_->Send("Runtime.callFunctionOn",
                  {{"functionDeclaration", "function(message) { DevToolsAPI.dispatchMessage(message); }"},
                   {"executionContextId", context},
                   {"arguments", Json::array({{{"value", message.dump()}}})}});
}

// A newer point replaces one that is still waiting. Before the document is known, the point is
// only stored, and the reply to DOM.getDocument picks it up.
void DevToolsRelay::InspectAt(const CefPoint& point) {
  CEF_REQUIRE_UI_THREAD();
  {
    std::lock_guard<Mutex> hold(lock_);
    inspectAt_ = point;
    if (!documentKnown_) return;
  }
  InspectPending();
}

void DevToolsRelay::InspectPending() {
  RuntimeContext* context = RuntimeContext::Get();
  std::optional<CefPoint> point;
  std::string session;
  {
    std::lock_guard<Mutex> hold(lock_);
    // Swapping takes the point out under the lock, so a call from TID_UI and one from a reply
    // cannot both send it.
    point.swap(inspectAt_);
    session = rootSession_;
  }
  if (!point || !context || session.empty()) return;
  // As the engine tells the front end that the user picked an element.
  CefRefPtr<PageHost> frontEnd = frontEnd_;
  inspected_->Engine().Connection().Send("DOM.getNodeForLocation", {{"x", point->x}, {"y", point->y}}, session,
                         [this, frontEnd](const DevToolsReply& reply) {
                           if (!reply.ok) return;
                           Deliver({{"method", "Overlay.inspectNodeRequested"},
                                    {"params", {{"backendNodeId", reply.result.value("backendNodeId", 0)}}}});
                         });
}

// Ends the relay once; a second call returns early. The sessions are swapped out under the lock,
// and their routes are then removed without holding it. Detaching the root comes last, when no
// route leads here any more.
void DevToolsRelay::Stop() {
  CEF_REQUIRE_UI_THREAD();
  RuntimeContext* context = RuntimeContext::Get();
  std::string root;
  std::set<std::string> children;
  {
    std::lock_guard<Mutex> hold(lock_);
    if (stopped_) return;
    stopped_ = true;
    root.swap(rootSession_);
    children.swap(children_);
  }
  if (!context) return;
  for (const std::string& child : children) inspected_->Engine().Router().Remove(child);
  if (root.empty()) return;
  inspected_->Engine().Router().Remove(root);
  inspected_->Engine().Connection().Send("Target.detachFromTarget", {{"sessionId", root}});
}

}  // namespace cef_runtime
