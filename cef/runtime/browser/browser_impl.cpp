/*
 * Runs one browser on a page of the engine: it turns the application's calls into protocol
 * commands and hands the engine's events to the parts that handle them. Commands leave through
 * Send; events arrive on the reader thread, and Deliver passes them on there or on TID_UI. Bind
 * must come before Start, and navigations wait until the page is ready. When the engine ends,
 * OnEngineLost gives up the page and Reattach puts the same browser on a new one. Finish ends the
 * browser, and closed_ then stops later calls and events.
 */
#include "runtime/browser/browser_impl.h"

#include "runtime/threads/reader_thread.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/values/process_message_copy.h"
#include "runtime/browser/browser_factory.h"
#include "runtime/browser/external_schemes.h"
#include "runtime/browser/page_agent.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/devtools/devtools_relay.h"
#include "runtime/engine/renderer_ends.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/thread_registry.h"
#include "runtime/windows/windowed_host.h"

namespace cef_runtime {

namespace {

// The longest CloseNow holds up TID_UI for the engine's answer.
constexpr DWORD kCloseTimeoutMs = 3000;
// How long a navigation waits for the page's empty first document to
// settle, should it never tell: a navigation sent before it settles is
// replaced by it, which a busy engine (a new one starting, pages brought
// back) made happen with a shorter wait.
constexpr int64_t kStartupWaitMs = 10000;
// A busy engine may not make a page in time at once.
constexpr int kReattachAttempts = 5;
// The pause lies between attempts, so five failed attempts have four pauses.
constexpr int64_t kReattachPauseMs = 1000;

// Identifiers start at 1 and are not reused when a browser closes; IsSame relies on that. The
// counter is atomic, so two threads cannot draw the same number.
int NextBrowserIdentifier() {
  static std::atomic<int> next{1};
  return next++;
}

// The protocol takes red, green and blue as 0 to 255 but alpha as 0 to 1: an alpha of 0x80 becomes
// 128 / 255, about 0.5.
Json Color(cef_color_t color) {
  return {{"r", CefColorGetR(color)}, {"g", CefColorGetG(color)}, {"b", CefColorGetB(color)},
          {"a", CefColorGetA(color) / 255.0}};
}

}  // namespace

// There is no page yet: frames_ starts with an empty id, and Bind replaces it with the target's.
BrowserImpl::BrowserImpl(CefRefPtr<CefClient> client, const CefWindowInfo& windowInfo,
                         const CefBrowserSettings& settings, bool isPopup, EngineSupervisor& engine,
                         const std::string& url)
    : identifier_(NextBrowserIdentifier()),
      client_(client),
      windowInfo_(windowInfo),
      settings_(settings),
      isPopup_(isPopup),
      engine_(&engine),
      madeFor_(url),
      frames_(this, std::string()),
      events_(this),
      view_(this),
      input_(this),
      popups_(this),
      features_(this),
      scripts_(this) {}

// Defined here, where WindowedHost and DevToolsRelay are complete types, which the unique_ptr
// members need to delete them.
BrowserImpl::~BrowserImpl() = default;

// Has to come before Start, which installs the relay. The two members are set together because
// Finish uses inspected_ whenever relay_ is set.
void BrowserImpl::SetDevToolsRelay(std::unique_ptr<DevToolsRelay> relay, CefRefPtr<BrowserImpl> inspected) {
  relay_ = std::move(relay);
  inspected_ = inspected;
}

bool BrowserImpl::CreateWindows() {
  CEF_REQUIRE_UI_THREAD();
  window_ = std::make_unique<WindowedHost>(this);
  if (window_->Create(windowInfo_)) return true;
  // A set window_ means a window that exists: GetWindowHandle and RenderHandler choose by it, so a
  // failed one must not stay.
  window_.reset();
  return false;
}

// A windowless browser has no window of its own and answers with the parent it was given.
CefWindowHandle BrowserImpl::GetWindowHandle() { return window_ ? window_->Window() : windowInfo_.parent_window; }

// In a window the browser paints through its own view; windowless, through the client's handler.
CefRefPtr<CefRenderHandler> BrowserImpl::RenderHandler() {
  return window_ ? window_->View() : client_->GetRenderHandler();
}

CefRefPtr<CefFrame> BrowserImpl::FindFrame(const std::string& frameId) { return frames_.Find(frameId).get(); }

void BrowserImpl::AttachFrame(const std::string& frameId, const std::string& parentFrameId) {
  frames_.Attach(frameId, parentFrameId);
}

void BrowserImpl::SetFrameUrl(const std::string& frameId, const std::string& url, uint64_t order) {
  if (CefRefPtr<FrameImpl> frame = frames_.Find(frameId)) frame->SetUrl(url, order);
}

std::string BrowserImpl::TargetId() {
  std::lock_guard<Mutex> hold(idLock_);
  return targetId_;
}

std::string BrowserImpl::SessionId() {
  std::lock_guard<Mutex> hold(idLock_);
  return sessionId_;
}

// Called for the first page and again for each page Reattach gets. The router's handler holds a
// reference to the browser, so the entry has to be removed, as OnEngineLost and Finish do, for the
// browser to be released.
void BrowserImpl::Bind(const std::string& targetId, const std::string& sessionId) {
  {
    // The ids change on TID_UI while Send may read them on other threads. The lock ends before the
    // calls below, which need not run under it.
    std::lock_guard<Mutex> hold(idLock_);
    targetId_ = targetId;
    sessionId_ = sessionId;
  }
  frames_.Rebind(targetId);
  CefRefPtr<BrowserImpl> self = this;
  Engine().Router().Add(sessionId, [self](const std::string& method, Json& params) { self->OnEngineEvent(method, params); });
}

// Sends a command to the browser's current page. Once the context is gone the handler is still
// called, with ok false, but at once and on the caller's own thread, so a caller must not hold a
// lock that its handler takes.
void BrowserImpl::Send(const std::string& method, Json params, ReplyHandler onReply) {
  // The engines end with the context; the application may hold the
  // browser longer.
  if (RuntimeContext::Get()) {
    Engine().Connection().Send(method, std::move(params), SessionId(), std::move(onReply));
  } else if (onReply) {
    onReply(DevToolsReply{false, Json::object(), "no engine"});
  }
}

// Before a first document has given the main frame a URL, the one the browser was made for stands
// in.
std::string BrowserImpl::LastUrl() {
  CEF_REQUIRE_UI_THREAD();
  const std::string shown = frames_.Main()->GetURL().ToString();
  return shown.empty() ? madeFor_ : shown;
}

// Sets up a freshly bound page. It runs again after each Reattach, since what was set on the old
// page's session is lost with it.
void BrowserImpl::Start(const CefString& url) {
  CEF_REQUIRE_UI_THREAD();
  RuntimeContext* context = RuntimeContext::Get();
  CefRefPtr<BrowserImpl> self = this;
  // First: the render side hears of the page's contexts from the start.
  scriptsReady_ = !scripts_.SetUp(SessionId(), [self] { self->OnScriptsReady(); });
  // The domains whose events make a load's callbacks: the page runs, and
  // the first navigation goes, once they are answered. An engine busy with
  // other pages may answer them only after it has committed a navigation
  // (the application's, or a popup's own), whose frameNavigated would then
  // be missed and its load never end.
  const int generation = ++startGeneration_;
  // Counted up here and down in OnDomainAnswered, both on TID_UI, so the count needs no lock. A
  // failed answer counts like a good one: what matters is that the engine has dealt with the
  // command.
  domainsWaiting_ = 0;
  const std::pair<const char*, Json> domains[] = {{"Page.enable", Json::object()},
                                                  {"Network.enable", Json::object()},
                                                  {"Runtime.enable", Json::object()},
                                                  {"Page.setLifecycleEventsEnabled", Json{{"enabled", true}}}};
  for (const auto& [method, params] : domains) {
    ++domainsWaiting_;
    Send(method, params, [self, generation](const DevToolsReply&) {
      PostToThread(TID_UI, [self, generation] { self->OnDomainAnswered(generation); });
    });
  }
  // The binding is offered to the agent world alone, so the page's own scripts do not see it.
  Send("Runtime.addBinding", {{"name", std::string(kAgentBinding)}, {"executionContextName", std::string(kAgentWorld)}});
  // Runs the agent in each new document, and with runImmediately also in the one that is already
  // there.
  Send("Page.addScriptToEvaluateOnNewDocument",
       {{"source", AgentScript()}, {"worldName", std::string(kAgentWorld)}, {"runImmediately", true}});
  features_.Install();
  if (relay_) relay_->Install();
  if (context && !context->UserAgent().empty()) {
    Send("Emulation.setUserAgentOverride",
         {{"userAgent", context->UserAgent()}, {"acceptLanguage", context->AcceptLanguage()}});
  }
  if (context && !context->Locale().empty()) Send("Emulation.setLocaleOverride", {{"locale", context->Locale()}});
  ApplySettings();
  view_.Resize();
  // This only fills waitingNavigation_: the domains are still unanswered, so ReadyToNavigate is
  // false.
  if (!url.empty()) Navigate(std::string(), url);
  // The way out when answers fail to come: after the wait, the steps still open are taken as done.
  // A task left from an earlier page finds another generation and does nothing; otherwise it would
  // cut short the wait of the new page.
  PostToThread(TID_UI, [self, generation] {
    if (generation != self->startGeneration_) return;
    if (self->domainsWaiting_ > 0) {
      self->domainsWaiting_ = 0;
      self->LetPageRun();
    }
    self->FinishStartup();
    self->OnScriptsReady();
  }, kStartupWaitMs);
}

void BrowserImpl::OnDomainAnswered(int generation) {
  // Drops answers meant for an earlier page, and those that come after the timeout has set the
  // count to 0, which would otherwise take it below zero.
  if (generation != startGeneration_ || domainsWaiting_ == 0) return;
  // With four domains the count goes 4, 3, 2, 1, 0, and the fourth answer lets the page run.
  if (--domainsWaiting_ > 0) return;
  LetPageRun();
  RunWaitingNavigation();
}

// Everything is in place: the page may run.
void BrowserImpl::LetPageRun() { Send("Runtime.runIfWaitingForDebugger", {}); }

// The three conditions are met in no fixed order, so each place that meets one calls
// RunWaitingNavigation, which checks them all.
bool BrowserImpl::ReadyToNavigate() const { return startupDone_ && scriptsReady_ && domainsWaiting_ == 0; }

// The browser's own color wins over the context's; 0 means that neither sets one.
cef_color_t BrowserImpl::BackgroundSetting() const {
  RuntimeContext* context = RuntimeContext::Get();
  return settings_.background_color ? settings_.background_color
         : context                  ? context->Settings().background_color
                                    : 0;
}

// Transparent painting gives 0. A color set without alpha is made opaque, so 0x00112233 becomes
// 0xFF112233, and with none set the result is opaque white.
cef_color_t BrowserImpl::EmptyDocumentColor() const {
  if (windowInfo_.transparent_painting_enabled) return 0;
  const cef_color_t background = BackgroundSetting();
  return background ? background | 0xFF000000 : 0xFFFFFFFF;
}

// With no background set and no transparent painting, no override is sent and the engine keeps its
// default.
void BrowserImpl::ApplySettings() {
  const cef_color_t background = BackgroundSetting();
  if (windowInfo_.transparent_painting_enabled) {
    Send("Emulation.setDefaultBackgroundColorOverride", {{"color", Color(0)}});
  } else if (background) {
    Send("Emulation.setDefaultBackgroundColorOverride", {{"color", Color(background | 0xFF000000)}});
  }
  if (settings_.javascript == STATE_DISABLED) Send("Emulation.setScriptExecutionDisabled", {{"value", true}});
}

void BrowserImpl::OnEngineEvent(const std::string& method, Json& params) {
  REQUIRE_READER_THREAD();
  if (closed_) return;
  // Counts the events in the order they were read. The number goes along with each event as its
  // order, so handlers on different threads can tell which came first.
  ++eventsRead_;
  const std::vector<const PageEventRoute*>& routes = PageEventRoutesOf(method, false);
  for (const PageEventRoute* route : routes) {
    // Routes are tried in their order, and a consumer on the reader thread may take the event,
    // which keeps it from those after it.
    if (Deliver(*route, route == routes.back(), std::string(), method, params)) return;
  }
}

void BrowserImpl::OnFrameSessionEvent(const std::string& sessionId, const std::string& method, Json& params) {
  if (closed_) return;
  ++eventsRead_;
  const std::vector<const PageEventRoute*>& routes = PageEventRoutesOf(method, true);
  for (const PageEventRoute* route : routes) {
    if (Deliver(*route, route == routes.back(), sessionId, method, params)) return;
  }
}

// The reader thread: hands the event to the consumer on the route's
// thread. `sessionId` is a frame's session, or empty for the page's; the
// last consumer of an event gets its `params` to keep.
bool BrowserImpl::Deliver(const PageEventRoute& route, bool last, const std::string& sessionId,
                          const std::string& method, Json& params) {
  if (route.thread == EventThread::kReader) {
    // Both must agree: the consumer says it took the event, and the route allows it to.
    return Hear(route.consumer, sessionId, method, params, eventsRead_.load()) && MayTake(route, method);
  }
  CefRefPtr<BrowserImpl> self = this;
  // The order is read now, since the count will have moved on when the task runs. The lambda is
  // mutable because Hear may move the parameters out.
  PostToThread(TID_UI, [self, consumer = route.consumer, sessionId, method, order = eventsRead_.load(),
                        params = last ? std::move(params) : params]() mutable {
    self->Hear(consumer, sessionId, method, params, order);
  });
  // The consumer has not run yet, so it cannot take the event from the others.
  return false;
}

// Only the relay and the features can report an event as taken; the other consumers just listen.
bool BrowserImpl::Hear(PageEventConsumer consumer, const std::string& sessionId, const std::string& method,
                       Json& params, uint64_t order) {
  switch (consumer) {
    case PageEventConsumer::kDevToolsRelay: return relay_ && relay_->OnEvent(method, params);
    case PageEventConsumer::kFeatures: return features_.OnEvent(method, params);
    case PageEventConsumer::kScripts:
      // An empty session id stands for the page's own session, so the scripts are given a real id
      // in either case.
      scripts_.OnEvent(sessionId.empty() ? SessionId() : sessionId, method, params);
      break;
    case PageEventConsumer::kView: view_.OnScreencastFrame(params); break;
    case PageEventConsumer::kPopupOpener: popups_.OnWindowOpen(params); break;
    case PageEventConsumer::kViewRepaint: view_.Repaint(); break;
    case PageEventConsumer::kEvents: events_.Handle(method, std::move(params), order); break;
  }
  return false;
}

void BrowserImpl::OnPopupAttached(const std::string& targetId, const std::string& sessionId) {
  popups_.OnAttached(targetId, sessionId);
}

// Runs the task at once on TID_UI and posts it from other threads. The posted task holds a
// reference, which is why callers may capture a bare this. A call made on TID_UI can overtake
// tasks other threads have already posted.
void BrowserImpl::OnUi(std::function<void()> task) {
  if (CefCurrentlyOn(TID_UI)) {
    task();
    return;
  }
  CefRefPtr<BrowserImpl> self = this;
  PostToThread(TID_UI, [self, task] { task(); });
}

void BrowserImpl::Navigate(const std::string& frameId, const CefString& url) {
  const std::string target = url.ToString();
  OnUi([this, frameId, target] {
    if (ReadyToNavigate()) {
      NavigateNow(frameId, target);
    } else {
      // There is one place to wait: a later navigation replaces an earlier one, so after A and
      // then B only B is loaded.
      waitingNavigation_ = std::make_pair(frameId, CefString(target));
    }
  });
}

void BrowserImpl::FinishStartup() {
  if (startupDone_) return;
  // Stays set until the page is lost; OnEngineLost clears it for the next page.
  startupDone_ = true;
  RunWaitingNavigation();
}

void BrowserImpl::OnScriptsReady() {
  CEF_REQUIRE_UI_THREAD();
  if (scriptsReady_) return;
  scriptsReady_ = true;
  RunWaitingNavigation();
}

void BrowserImpl::RunWaitingNavigation() {
  if (!ReadyToNavigate() || !waitingNavigation_) return;
  const auto [frameId, url] = *waitingNavigation_;
  // Emptied before the call below, so a navigation that arrives during it is not wiped out.
  waitingNavigation_.reset();
  NavigateNow(frameId, url.ToString());
}

void BrowserImpl::NavigateNow(const std::string& frameId, const std::string& url) {
  // An address of an external scheme goes to the system and does not reach the engine.
  if (IsExternalScheme(url)) return OfferToSystem(this, client_, url);
  Json params = {{"url", url}};
  // Without a frameId the engine navigates the main frame.
  if (!frameId.empty()) params["frameId"] = frameId;
  Send("Page.navigate", std::move(params));
}

// Both flags change under one lock, since the application may ask from another thread.
void BrowserImpl::SetHistoryState(bool canGoBack, bool canGoForward) {
  std::lock_guard<Mutex> hold(historyLock_);
  canGoBack_ = canGoBack;
  canGoForward_ = canGoForward;
}

// Pages are created on about:blank, which leaves an entry the user never visited. When it comes
// first, the history begins at index 1.
int BrowserImpl::FirstHistoryEntry(const Json& entries) {
  return !entries.empty() && entries[0].value("url", std::string()) == "about:blank" ? 1 : 0;
}

bool BrowserImpl::CanGoBack() {
  std::lock_guard<Mutex> hold(historyLock_);
  return canGoBack_;
}

bool BrowserImpl::CanGoForward() {
  std::lock_guard<Mutex> hold(historyLock_);
  return canGoForward_;
}

void BrowserImpl::GoBack() { GoToHistoryOffset(-1); }
void BrowserImpl::GoForward() { GoToHistoryOffset(1); }

void BrowserImpl::GoToHistoryOffset(int offset) {
  // Asked anew: the state told with the last loading change may be behind
  // a navigation that has just committed.
  CefRefPtr<BrowserImpl> self = this;
  Send("Page.getNavigationHistory", {}, [self, offset](const DevToolsReply& reply) {
    if (!reply.ok) return;
    const Json entries = reply.result.value("entries", Json::array());
    const int index = reply.result.value("currentIndex", 0) + offset;
    // With about:blank, A and B and the current index at 1, going back gives 0, below the first
    // index 1, and stops; going forward gives 2, below the size 3, and loads B.
    if (index < FirstHistoryEntry(entries) || index >= static_cast<int>(entries.size())) return;
    self->Send("Page.navigateToHistoryEntry", {{"entryId", entries[index].value("id", 0)}});
  });
}

void BrowserImpl::Reload() { Send("Page.reload", {{"ignoreCache", false}}); }
void BrowserImpl::ReloadIgnoreCache() { Send("Page.reload", {{"ignoreCache", true}}); }
void BrowserImpl::StopLoad() { Send("Page.stopLoading", {}); }

bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) { return that && that->GetIdentifier() == identifier_; }

bool BrowserImpl::HasDocument() { return !frames_.Main()->GetURL().empty(); }

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return frames_.Main().get(); }

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64 identifier) { return frames_.FindByIdentifier(identifier).get(); }

// Both roles live in this process, so the target chooses a thread and not a process: TID_UI for
// the browser side, TID_RENDERER for the render side. The handler is told the opposite side as the
// source. True means the message was posted, not that it was handled.
bool BrowserImpl::SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) {
  RuntimeContext* context = RuntimeContext::Get();
  if (!message || !context || closed_) return false;
  // The receiver runs later on its own thread, so it gets a copy that the sender's further changes
  // do not reach.
  CefRefPtr<CefProcessMessage> copy = ReadOnlyCopyOf(message);
  CefRefPtr<BrowserImpl> self = this;
  if (target_process == PID_BROWSER) {
    return PostToThread(TID_UI, [self, copy] {
      // Checked again, because the browser may have closed between the post and this task.
      if (!self->closed_) self->client_->OnProcessMessageReceived(self.get(), PID_RENDERER, copy);
    });
  }
  CefRefPtr<CefApp> app = context->App();
  CefRefPtr<CefRenderProcessHandler> render = app ? app->GetRenderProcessHandler() : nullptr;
  if (target_process != PID_RENDERER || !render) return false;
  return PostToThread(TID_RENDERER, [self, render, copy] {
    render->OnProcessMessageReceived(self.get(), PID_BROWSER, copy);
  });
}

// Asks for the close and does not finish it: while there is a page, Finish comes later, for
// instance from OnTargetGone once the engine has closed the target.
void BrowserImpl::CloseBrowser(bool force_close) {
  OnUi([this, force_close] {
    if (closed_) return;
    // Without a page there is nothing to ask.
    if (pageLost_) return Finish();
    // The first request asks the application; when it keeps the browser,
    // the next request closes it.
    if (!closeRequested_) {
      // Set before DoClose is called, so that a CloseBrowser from within DoClose goes through and
      // does not ask again.
      closeRequested_ = true;
      auto lifeSpan = client_->GetLifeSpanHandler();
      if (lifeSpan && lifeSpan->DoClose(this)) return;
    }
    if (force_close) {
      Engine().Connection().Send("Target.closeTarget", {{"targetId", TargetId()}});
    } else {
      // The page's beforeunload handlers run and may keep it.
      Send("Page.close", {});
    }
  });
}

// Closes without asking DoClose. It waits for the engine up to the timeout and then finishes
// whatever the answer was.
void BrowserImpl::CloseNow() {
  CEF_REQUIRE_UI_THREAD();
  if (closed_) return;
  if (!pageLost_) Engine().Connection().Call("Target.closeTarget", {{"targetId", TargetId()}}, {}, kCloseTimeoutMs);
  Finish();
}

void BrowserImpl::OnWindowDestroyed() {
  CEF_REQUIRE_UI_THREAD();
  // Finish also destroys the window; closed_ is set by then, so a call that comes from there ends
  // here.
  if (closed_) return;
  if (!pageLost_) Engine().Connection().Send("Target.closeTarget", {{"targetId", TargetId()}});
  Finish();
}

void BrowserImpl::OnTargetGone() {
  CEF_REQUIRE_UI_THREAD();
  // A target that went with its engine does not end the browser, which waits for a new page.
  if (!closed_ && !pageLost_) Finish();
}

void BrowserImpl::OnRendererEnded(const Json& params) {
  REQUIRE_READER_THREAD();
  if (closed_) return;
  // Here, before any event of the next renderer: its contexts take the
  // numbers of the old ones.
  scripts_.RendererGone();
  const cef_termination_status_t status = TerminationStatusOf(params);
  const std::string how = DescribeRendererEnd(params);
  CefRefPtr<BrowserImpl> self = this;
  // The status and text are worked out before the post, so the task does not need the event's
  // parameters.
  PostToThread(TID_UI, [self, status, how] { self->OnRendererGone(status, how); });
}

// The frames go as for a navigation; the main frame keeps its URL, which
// a later LoadURL or Reload brings back.
void BrowserImpl::OnRendererGone(cef_termination_status_t status, const std::string& how) {
  CEF_REQUIRE_UI_THREAD();
  // When the engine went too, OnEngineLost has already told the client of the end; this keeps it
  // from hearing twice.
  if (closed_ || pageLost_) return;
  CEF_LOG(kError) << "the renderer of browser " << identifier_ << " has ended: " << how;
  features_.Popup().Dismiss();
  frames_.DetachChildren();
  if (auto request = client_->GetRequestHandler()) request->OnRenderProcessTerminated(this, status);
}

void BrowserImpl::WaitForEngine(const CefString& url) {
  CEF_REQUIRE_UI_THREAD();
  // Puts a new browser in the state of one that lost its page, so that Reattach accepts it.
  pageLost_ = true;
  if (!url.empty()) waitingNavigation_ = std::make_pair(std::string(), url);
}

void BrowserImpl::OnEngineLost() {
  CEF_REQUIRE_UI_THREAD();
  // The second check makes a repeated call harmless: the client is told once for each page lost.
  if (closed_ || pageLost_) return;
  pageLost_ = true;
  // Navigations wait for the next page, as for the first one.
  startupDone_ = false;
  loading_ = false;
  // The session id is still the old page's here; Bind will overwrite it, and the old entry could
  // then no longer be found.
  Engine().Router().Remove(SessionId());
  view_.OnPageLost();
  scripts_.PageLost();
  frames_.DetachChildren();
  if (auto request = client_->GetRequestHandler()) request->OnRenderProcessTerminated(this, TS_ABNORMAL_TERMINATION);
}

// Gets a page from the new engine and starts it, trying again after a pause. When attempt 5 fails
// no other is posted and pageLost_ stays set, so CloseBrowser then finishes the browser directly.
void BrowserImpl::Reattach(int attempt) {
  CEF_REQUIRE_UI_THREAD();
  // The browser may have been closed, or have got its page, during the pause.
  if (closed_ || !pageLost_) return;
  const auto page = CreatePage(Engine());
  if (!page) {
    CEF_LOG(kError) << "browser " << identifier_ << " got no page of the new engine (attempt " << attempt << " of "
                    << kReattachAttempts << ")";
    CefRefPtr<BrowserImpl> self = this;
    if (attempt < kReattachAttempts) PostToThread(TID_UI, [self, attempt] { self->Reattach(attempt + 1); }, kReattachPauseMs);
    return;
  }
  // Cleared before Start, so that a loss of the new page is noticed by OnEngineLost.
  pageLost_ = false;
  CEF_LOG(kInfo) << "browser " << identifier_ << " has a page of engine " << Engine().Number();
  Bind(page->targetId, page->sessionId);
  CefString url = frames_.Main()->GetURL();
  // A navigation asked for in the meantime wins over the page shown before. One for a child frame
  // is dropped, because that frame was detached with the old page.
  if (waitingNavigation_ && waitingNavigation_->first.empty()) url = waitingNavigation_->second;
  waitingNavigation_.reset();
  Start(url);
}

// Ends the browser for good. Callers check closed_ first, so it runs once; the order of its steps
// matters, as several of them call into code that can call back.
void BrowserImpl::Finish() {
  // Set first, so that calls coming back from the steps below return early.
  closed_ = true;
  view_.Stop();
  // The developer tools end with their page; their own browser lets go of
  // the page it inspected.
  if (devTools_) devTools_->CloseBrowser(true);
  devTools_ = nullptr;
  if (relay_) {
    relay_->Stop();
    // Lets the inspected browser drop its reference to this one, so that ShowDevTools can open new
    // tools.
    inspected_->OnDevToolsClosed(this);
  }
  if (window_) window_->Destroy();
  RuntimeContext* context = RuntimeContext::Get();
  Engine().Router().Remove(SessionId());
  // Keeps the browser alive to the end of this method, since removing it from the context's list
  // may drop the last other reference.
  CefRefPtr<BrowserImpl> self = this;
  // Comes before the frames are detached, so the application still finds them in its callback.
  if (auto lifeSpan = client_->GetLifeSpanHandler()) lifeSpan->OnBeforeClose(this);
  scripts_.End();
  frames_.DetachAll();
  if (context) {
    CefRefPtr<CefApp> app = context->App();
    if (CefRefPtr<CefRenderProcessHandler> render = app ? app->GetRenderProcessHandler() : nullptr) {
      PostToThread(TID_RENDERER, [render, self] { render->OnBrowserDestroyed(self.get()); });
    }
    context->Browsers().Remove(identifier_);
  }
}

void BrowserImpl::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                               const CefBrowserSettings& settings, const CefPoint& inspect_element_at) {
  // Copied because the task may run after the caller's objects are gone.
  const CefWindowInfo info = windowInfo;
  const CefBrowserSettings copy = settings;
  const CefPoint point = inspect_element_at;
  OnUi([this, info, client, copy, point] {
    if (closed_) return;
    // Nothing is made that could not show the tools: no browser, no window.
    if (!HasDevToolsFrontEnd(Engine().Kind())) {
      CEF_LOG(kError) << "ShowDevTools: the engine is a headless shell, which has no developer tools' front end; "
                         "nothing is opened (the full browser has them: the application's switch engine-kind=browser)";
      return;
    }
    if (devTools_) {
      devTools_->BringForward();
      // The point (0, 0) means that no element was named, so the tools just come to the front.
      if (point.x || point.y) devTools_->relay_->InspectAt(point);
      return;
    }
    // Without a client of their own the tools use the one of the inspected browser.
    devTools_ = CreateDevToolsBrowser(info, client ? client : client_, copy, this, point);
  });
}

void BrowserImpl::CloseDevTools() {
  OnUi([this] {
    // devTools_ is not cleared here: the tools' browser may still ask its application, and reports
    // through OnDevToolsClosed when it really ends.
    if (devTools_) devTools_->CloseBrowser(true);
  });
}

void BrowserImpl::OnDevToolsClosed(BrowserImpl* devTools) {
  // Compared first, so that older tools ending late do not clear the reference to newer ones.
  if (devTools_.get() == devTools) devTools_ = nullptr;
}

void BrowserImpl::BringForward() {
  if (window_) window_->BringForward();
}

void BrowserImpl::WasResized() {
  OnUi([this] {
    features_.Popup().Dismiss();
    view_.Resize();
  });
}

void BrowserImpl::WasHidden(bool hidden) {
  OnUi([this, hidden] { view_.SetHidden(hidden); });
}

void BrowserImpl::Invalidate(PaintElementType type) {
  // Only the view is repainted on request; other element types are ignored.
  if (type == PET_VIEW) OnUi([this] { view_.Invalidate(); });
}

void BrowserImpl::SendKeyEvent(const CefKeyEvent& event) {
  const CefKeyEvent copy = event;
  OnUi([this, copy] {
    // An open popup is offered the input first, and the page gets what it does not take. Clicks,
    // moves and the wheel follow the same rule.
    if (!features_.Popup().TakeKey(copy)) input_.Key(copy);
  });
}

void BrowserImpl::SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp,
                                      int clickCount) {
  const CefMouseEvent copy = event;
  OnUi([this, copy, type, mouseUp, clickCount] {
    if (!features_.Popup().TakeClick(copy, type, mouseUp)) input_.Click(copy, type, mouseUp, clickCount);
  });
}

void BrowserImpl::SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) {
  const CefMouseEvent copy = event;
  OnUi([this, copy, mouseLeave] {
    if (!features_.Popup().TakeMove(copy, mouseLeave)) input_.Move(copy, mouseLeave);
  });
}

void BrowserImpl::SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) {
  const CefMouseEvent copy = event;
  OnUi([this, copy, deltaX, deltaY] {
    // The popup is offered the vertical movement alone, while the page gets both directions.
    if (!features_.Popup().TakeWheel(copy, deltaY)) input_.Wheel(copy, deltaX, deltaY);
  });
}

void BrowserImpl::SendFocusEvent(bool setFocus) {
  OnUi([this, setFocus] {
    // Only losing the focus closes the popup; gaining it leaves the popup as it is.
    if (!setFocus) features_.Popup().Dismiss();
    input_.Focus(setFocus);
  });
}

void BrowserImpl::SendCaptureLostEvent() {
  OnUi([this] {
    features_.Popup().Dismiss();
    input_.CaptureLost();
  });
}

// A popup stays beside its element only while the view stays where it is.
void BrowserImpl::NotifyMoveOrResizeStarted() {
  OnUi([this] { features_.Popup().Dismiss(); });
}

void BrowserImpl::ImeSetComposition(const CefString& text, const std::vector<CefCompositionUnderline>&,
                                    const CefRange& replacement_range, const CefRange& selection_range) {
  // The text is copied because the task may outlive the caller's string; the ranges are captured
  // by value. The underlines are not passed on.
  const CefString copy = text;
  OnUi([this, copy, replacement_range, selection_range] {
    features_.Ime().SetComposition(copy, replacement_range, selection_range);
  });
}

void BrowserImpl::ImeCommitText(const CefString& text, const CefRange& replacement_range, int) {
  const CefString copy = text;
  OnUi([this, copy, replacement_range] { features_.Ime().CommitText(copy, replacement_range); });
}

void BrowserImpl::ImeFinishComposingText(bool) {
  OnUi([this] { features_.Ime().FinishComposingText(); });
}

void BrowserImpl::ImeCancelComposition() {
  OnUi([this] { features_.Ime().CancelComposition(); });
}

}  // namespace cef_runtime
