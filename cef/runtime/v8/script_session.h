#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/v8/page_call.h"

namespace cef_runtime {

class CefV8ContextImpl;
class PageHost;
class RenderSide;

// The render side of one DevTools session of a browser (its page, or a
// frame the engine runs in a process of its own): the main-world context
// of every document, made when the document's runtime says hello and
// released when the engine drops it, and the page's calls into native
// code. Events arrive on the reader thread (OnEvent) and are handled on
// TID_RENDERER through the inbox. A call is handled as soon as the page
// reports it, while the page stops to wait; the report and the pause that
// follows it are paired on the reader thread, which resumes every other
// pause at once. Its jobs are defined in a file each: the session's setup,
// routing and end (script_session.cpp), the contexts' life
// (script_contexts.cpp), calls and pauses (script_calls.cpp), the page's
// navigations (script_navigations.cpp) and the recipe's script in new
// documents (script_install.cpp).
class ScriptSession : public std::enable_shared_from_this<ScriptSession> {
 public:
  // `onReady` (may be empty) runs on TID_RENDERER once the session's first
  // context has run OnContextCreated and new documents start with the
  // newest recipe.
  ScriptSession(RenderSide& side, CefRefPtr<PageHost> browser, const std::string& sessionId,
                std::function<void()> onReady);
  ~ScriptSession();

  const std::string& Id() const { return id_; }
  // Any thread, before the session's page runs: the debugger, the binding
  // and the runtime of the newest recipe. The session's Runtime domain is
  // enabled by the caller.
  void SetUp();
  // The reader thread: one event of the session, the page's `order`th
  // (PageHost::EventsRead).
  void OnEvent(const std::string& method, const Json& params, uint64_t order);
  // The reader thread: the documents of the session went with their
  // renderer, telling nothing; their contexts are released as for a
  // navigation, and the session stays for the next renderer's.
  void ReleaseContexts();
  // Any thread: the session has ended (its browser closed, its frame
  // went, the engine ended). Its contexts are released on TID_RENDERER.
  void End();

  // TID_RENDERER.
  void Install(int version, const std::string& script);
  std::optional<Json> Perform(CefV8ContextImpl& context, Json op);
  bool Evaluate(CefV8ContextImpl& context, const CefString& code, CefRefPtr<CefV8Value>& retval,
                CefRefPtr<CefV8Exception>& exception);
  // Waits until the page of `call` has stopped and its stack is known.
  void AwaitStack(PageCall& call);

 private:
  struct ContextInfo {
    int id = 0;
    std::string uniqueId;
    std::string frameId;
  };
  // What a document's runtime said before the engine told its context.
  struct Hello {
    int version = 0;
    std::string url;
    uint64_t order = 0;  // the event that told it (PageHost::EventsRead)
  };
  // A call or an operation's result that the runtime reported, waiting
  // for the pause that follows it.
  struct Report {
    int contextId = 0;
    Json payload;
    std::shared_ptr<PagePause> pause;
  };

  // The session (script_session.cpp).
  void Post(std::function<void(ScriptSession&)> handler);
  void Send(const std::string& method, Json params);
  void OnEnded();  // TID_RENDERER

  // The contexts' life (script_contexts.cpp), TID_RENDERER.
  void OnContextCreated(const ContextInfo& info);
  void OnHello(int contextId, const Hello& said);
  void OnContextDestroyed(int contextId);
  void OnContextsCleared();
  void OnException(const Json& details);
  CefRefPtr<CefV8ContextImpl> ContextFor(int contextId);
  CefRefPtr<CefV8ContextImpl> CreateContext(const ContextInfo& info, int version);
  void RunContextCreated(CefRefPtr<CefV8ContextImpl> context, int version);
  void Release(CefRefPtr<CefV8ContextImpl> context);

  // Calls and pauses (script_calls.cpp): the reader thread.
  void OnBinding(const Json& params, uint64_t order);
  void OnPaused(const Json& params);
  // TID_RENDERER.
  void OnCall(const Report& report);
  void OnPauseArrived(int contextId, int sequence, std::vector<ScriptFrame> stack);
  void OnUnanswered(int contextId, int sequence);
  Json Dispatch(CefRefPtr<CefV8ContextImpl> context, PageCall& call, const Json& payload);
  PageCall* FindCall(int contextId, int sequence);
  std::optional<Json> Step(PageCall& call, Json pending, Json op);
  bool AwaitPause(PageCall& call);
  std::optional<Json> Remote(CefV8ContextImpl& context, Json pending, Json op);
  std::optional<Json> ParsedResult(const std::optional<DevToolsReply>& reply);
  // Sends a command of the session and waits for its reply, running the
  // inbox meanwhile; nothing when none came, or when `context` (if any)
  // was released meanwhile.
  std::optional<DevToolsReply> CallAndWait(const std::string& method, Json params,
                                           CefV8ContextImpl* context = nullptr);
  // Answers a call (or hands it an operation), and lets the page go on
  // once it has stopped.
  void Answer(const Json& target, Json answer, const std::shared_ptr<PagePause>& pause);
  void Resume(PagePause& pause, bool byAnswer);

  // The page's navigations (script_navigations.cpp): the reader thread.
  void OnNavigationRequested(const Json& params);
  void OnRequestPaused(const Json& params);
  // TID_RENDERER.
  void DecideNavigation(const std::string& requestId, const std::string& frameId, const Json& request,
                        const std::string& reason);

  // The recipe's script (script_install.cpp).
  void AddScript(int version, const std::string& script, bool runImmediately);
  void OnInstalled(int version, const std::string& identifier);
  void MaybeReady();

  RenderSide& side_;
  const std::string id_;
  std::atomic<bool> ended_{false};

  // The reader thread only: the call or result waiting for its pause; the
  // navigations the page asked for, by frame, until their requests come
  // ({"url", "reason"}).
  std::optional<Report> report_;
  std::map<std::string, Json> requested_;

  // TID_RENDERER only.
  CefRefPtr<PageHost> browser_;
  std::function<void()> onReady_;
  // The recipe's script.
  bool readyTold_ = false;
  int installedVersion_ = -1;
  std::string scriptIdentifier_;
  // The contexts.
  bool contextCreatedOnce_ = false;
  std::map<int, ContextInfo> infos_;
  std::map<int, Hello> hellos_;
  std::map<int, CefRefPtr<CefV8ContextImpl>> contexts_;
  // The calls being answered, innermost last.
  std::vector<PageCall*> calls_;
};

}  // namespace cef_runtime
