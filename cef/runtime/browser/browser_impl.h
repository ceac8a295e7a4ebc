#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "runtime/browser/frame_tree.h"
#include "runtime/browser/page_event_routes.h"
#include "runtime/browser/page_events.h"
#include "runtime/browser/page_features.h"
#include "runtime/browser/page_host.h"
#include "runtime/browser/page_input.h"
#include "runtime/browser/page_view.h"
#include "runtime/browser/popup_opener.h"
#include "runtime/context/placed_browser.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"
#include "runtime/v8/page_scripts.h"

namespace cef_runtime {

class DevToolsRelay;
class EngineSupervisor;
class WindowedHost;

// One browser: one page of the engine, attached through its own DevTools
// session; windowless (painted through the client's render handler), or
// windowed (painted into windows of its own, WindowedHost). The engine's
// events for the session arrive on the reader thread (OnEngineEvent),
// which hands them to its parts as PageEventRoutes says; everything that
// reaches the application's handlers is moved to the thread the framework
// names for it. When its
// engine ends unasked, the browser waits without a page (OnEngineLost) and
// gets a page of the next engine at its last URL (Reattach). Its parts
// see it as a PageHost, the context as a PlacedBrowser.
class BrowserImpl : public CefBrowser, public CefBrowserHost, public PageHost, public PlacedBrowser {
 public:
  // `engine` shows its page; `url` is what it is made for.
  BrowserImpl(CefRefPtr<CefClient> client, const CefWindowInfo& windowInfo, const CefBrowserSettings& settings,
              bool isPopup, EngineSupervisor& engine, const std::string& url);
  ~BrowserImpl() override;

  // PageHost and PlacedBrowser methods:
  EngineSupervisor& Engine() const override { return *engine_.load(); }
  void MoveToEngine(EngineSupervisor& engine) override { engine_ = &engine; }
  std::string LastUrl() override;
  CefRefPtr<CefBrowser> Browser() override { return this; }
  CefRefPtr<CefFrame> FindFrame(const std::string& frameId) override;
  bool HasFrame(const std::string& targetId) override { return FindFrame(targetId) != nullptr; }
  void AttachFrame(const std::string& frameId, const std::string& parentFrameId) override;
  void SetFrameUrl(const std::string& frameId, const std::string& url, uint64_t order) override;
  uint64_t EventsRead() const override { return eventsRead_.load(); }
  float ViewScale() const override { return view_.Scale(); }
  void RepaintView() override { view_.Repaint(); }

  // Takes the engine's page `targetId`, attached as `sessionId`.
  void Bind(const std::string& targetId, const std::string& sessionId);
  // On TID_UI, right after Bind: sets the page up, lets it run and loads
  // `url` when it is not empty.
  void Start(const CefString& url);
  // On TID_UI, instead of Bind and Start while a new engine is being
  // started: Reattach gives the browser its page and loads `url`.
  void WaitForEngine(const CefString& url);
  // On TID_UI, before Bind, for a windowed browser: its windows. False
  // when they cannot be made.
  bool CreateWindows();
  // On TID_UI, for the developer tools' own browser, before Bind: the
  // relay to the browser it inspects.
  void SetDevToolsRelay(std::unique_ptr<DevToolsRelay> relay, CefRefPtr<BrowserImpl> inspected);
  // On TID_UI, at shutdown.
  void CloseNow() override;
  // On TID_UI, when the engine has detached the page.
  void OnTargetGone() override;
  // On TID_UI: the engine has ended; the page is gone.
  void OnEngineLost() override;
  // On TID_UI, once a new engine runs: a new page, set up as at the start,
  // on the URL the browser showed or was last asked to show; tried again
  // a few times when the engine makes none in time.
  void Reattach() override { Reattach(1); }
  void OnWindowDestroyed() override;
  // On the reader thread: the page keeps its target and session, shows
  // its last frame, and is rendered anew by its next load.
  void OnRendererEnded(const Json& params) override;
  // On the reader thread: an event of the page's session.
  void OnEngineEvent(const std::string& method, Json& params);
  void OnFrameSessionEvent(const std::string& sessionId, const std::string& method, Json& params) override;
  void OnPopupAttached(const std::string& targetId, const std::string& sessionId) override;

  void Send(const std::string& method, Json params, ReplyHandler onReply = {}) override;
  std::string TargetId() override;
  std::string SessionId() override;
  CefRefPtr<CefClient> Client() const override { return client_; }
  const CefWindowInfo& WindowInfo() const { return windowInfo_; }
  const CefBrowserSettings& BrowserSettings() const { return settings_; }
  // What an empty document shows, as premultiplied 0xAARRGGBB: nothing with
  // transparent painting, else the background colour (white by default).
  cef_color_t EmptyDocumentColor() const;
  FrameTree& Frames() { return frames_; }
  PageView& View() { return view_; }
  PageEvents& Events() { return events_; }
  PageInput& Input() { return input_; }
  PageFeatures& Features() { return features_; }
  // What the view is painted through: the client's render handler, or a
  // windowed browser's own.
  CefRefPtr<CefRenderHandler> RenderHandler() override;
  bool IsClosed() const { return closed_.load(); }
  // Navigates one frame (the main frame when `frameId` is empty). Any
  // thread; before the new page's own empty document has settled, the
  // navigation waits for it (else that document would replace it).
  void Navigate(const std::string& frameId, const CefString& url);
  // On TID_UI: the first empty document has settled.
  bool StartupDone() const { return startupDone_; }
  void FinishStartup();
  // On TID_UI: new documents start with what the render side installs.
  void OnScriptsReady();
  // Called by PageEvents with the engine's answer.
  void SetHistoryState(bool canGoBack, bool canGoForward);
  // The first entry of the engine's history that is the application's:
  // the page's own empty first document is not.
  static int FirstHistoryEntry(const Json& entries);
  void SetLoading(bool loading) { loading_ = loading; }

  // CefBrowser methods:
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override;
  void GoBack() override;
  bool CanGoForward() override;
  void GoForward() override;
  bool IsLoading() override { return loading_.load(); }
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  int GetIdentifier() override { return identifier_; }  // CefBrowser's and PlacedBrowser's
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return isPopup_; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  size_t GetFrameCount() override { return frames_.Count(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override { identifiers = frames_.Identifiers(); }
  bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override;

  // CefBrowserHost methods:
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  void SetFocus(bool focus) override { SendFocusEvent(focus); }
  CefWindowHandle GetWindowHandle() override;
  CefRefPtr<CefClient> GetClient() override { return client_; }
  CefRefPtr<CefRequestContext> GetRequestContext() override { return CefRequestContext::GetGlobalContext(); }
  void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
                    const CefPoint& inspect_element_at) override;
  void CloseDevTools() override;
  bool IsWindowRenderingDisabled() override { return !window_; }
  void WasResized() override;
  void WasHidden(bool hidden) override;
  void NotifyScreenInfoChanged() override { WasResized(); }
  void Invalidate(PaintElementType type) override;
  void SendKeyEvent(const CefKeyEvent& event) override;
  void SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp, int clickCount) override;
  void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) override;
  void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) override;
  void SendFocusEvent(bool setFocus) override;
  void SendCaptureLostEvent() override;
  void NotifyMoveOrResizeStarted() override;
  void ImeSetComposition(const CefString& text, const std::vector<CefCompositionUnderline>& underlines,
                         const CefRange& replacement_range, const CefRange& selection_range) override;
  void ImeCommitText(const CefString& text, const CefRange& replacement_range, int relative_cursor_pos) override;
  void ImeFinishComposingText(bool keep_selection) override;
  void ImeCancelComposition() override;

 private:
  void Reattach(int attempt);
  // Hands an event to the consumer of `route`; true when it took it.
  bool Deliver(const PageEventRoute& route, bool last, const std::string& sessionId, const std::string& method,
               Json& params);
  // On the route's thread: one consumer hears the event; true when it
  // took it.
  // `order`: the event's place among the page's (EventsRead).
  bool Hear(PageEventConsumer consumer, const std::string& sessionId, const std::string& method, Json& params,
            uint64_t order);
  // Runs `task` on TID_UI with this browser kept alive; at once when
  // already there.
  void OnUi(std::function<void()> task);
  // Ends the browser: no callback follows OnBeforeClose.
  void Finish();
  void GoToHistoryOffset(int offset);
  void ApplySettings();
  // The background colour the settings ask for; 0 when none does.
  cef_color_t BackgroundSetting() const;
  void NavigateNow(const std::string& frameId, const std::string& url);
  // The developer tools' browser has ended.
  void OnDevToolsClosed(BrowserImpl* devTools);
  void BringForward();
  void RunWaitingNavigation();
  // TID_UI: the page's first navigation may go (its empty first document
  // has settled, the scripts are in place, the domains are on).
  bool ReadyToNavigate() const;
  // TID_UI: the engine answered one of the domains Start turns on.
  void OnDomainAnswered(int generation);
  void LetPageRun();
  // TID_UI: the application hears of the renderer's end.
  void OnRendererGone(cef_termination_status_t status, const std::string& how);

  const int identifier_;
  // Guards the page's ids, which a new engine changes.
  Mutex idLock_;
  std::string targetId_;
  std::string sessionId_;
  const CefRefPtr<CefClient> client_;
  const CefWindowInfo windowInfo_;
  const CefBrowserSettings settings_;
  const bool isPopup_;

  std::atomic<bool> loading_{false};
  std::atomic<bool> closed_{false};
  std::atomic<uint64_t> eventsRead_{0};
  // TID_UI only: DoClose has been asked; the first empty document has
  // settled, and the navigation that waited for it.
  bool closeRequested_ = false;
  bool startupDone_ = false;
  bool scriptsReady_ = false;
  bool pageLost_ = false;  // the engine ended and no new page came yet
  // Which Start the answers belong to (a new engine's page starts again),
  // and how many of its domains are not answered yet.
  int startGeneration_ = 0;
  int domainsWaiting_ = 0;
  // The engine may change (MoveToEngine) while other threads read it;
  // engines live as long as the context.
  std::atomic<EngineSupervisor*> engine_;
  const std::string madeFor_;
  std::optional<std::pair<std::string, CefString>> waitingNavigation_;
  // Guards the history state, which the engine's answers set and any
  // thread reads.
  Mutex historyLock_;
  bool canGoBack_ = false;
  bool canGoForward_ = false;

  FrameTree frames_;
  PageEvents events_;
  PageView view_;
  PageInput input_;
  PopupOpener popups_;
  PageFeatures features_;
  PageScripts scripts_;
  // TID_UI: a windowed browser's windows; the developer tools of this
  // browser while they are open; in the developer tools' own browser, the
  // relay to the page they inspect, and its browser.
  std::unique_ptr<WindowedHost> window_;
  CefRefPtr<BrowserImpl> devTools_;
  std::unique_ptr<DevToolsRelay> relay_;
  CefRefPtr<BrowserImpl> inspected_;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace cef_runtime
