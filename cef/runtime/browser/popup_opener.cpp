/*
 * Pairs each page the engine attaches with the oldest window request still queued, then lets the
 * client's life span handler decide on TID_IO what becomes of it. Requests pass from OnWindowOpen
 * to OnAttached through a queue under a lock, and the rest of the path works on copies carried by
 * posted tasks. Decide ends in one of three ways: the page is dismissed, replaced by a new browser
 * on the same URL, or adopted as it stands on TID_UI.
 */
#include "runtime/browser/popup_opener.h"

#include <cstdlib>

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_factory.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/context/runtime_context.h"
#include "runtime/engine/unkept_targets.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/reader_thread.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr DWORD kWindowQueryTimeoutMs = 2000;

}  // namespace

void PopupOpener::OnWindowOpen(const Json& params) {
  REQUIRE_READER_THREAD();
  std::lock_guard<Mutex> hold(lock_);
  requests_.push_back(params);
}

// Request and page are matched by order alone: the first request told goes to the first page
// attached, and the target id is not compared with anything. The lock covers only the queue and is
// released before the task is posted.
void PopupOpener::OnAttached(const std::string& targetId, const std::string& sessionId) {
  Json request;
  {
    std::lock_guard<Mutex> hold(lock_);
    if (!requests_.empty()) {
      request = std::move(requests_.front());
      requests_.pop_front();
    }
  }
  // Held by the task so that the opener outlives the wait for TID_IO; Decide reaches it through
  // the raw opener_.
  CefRefPtr<BrowserImpl> opener = opener_;
  PostToThread(TID_IO, [this, opener, targetId, sessionId, request] { Decide(targetId, sessionId, request); });
}

// Features are checked before the click, so "width=300" gives a popup even with Ctrl held. Without
// such a feature, Ctrl or a middle click gives a background tab, Shift added to either a
// foreground tab, and Shift alone a new window. Modifiers count only with a user gesture.
cef_window_open_disposition_t PopupOpener::Disposition(const Json& features, bool userGesture,
                                                       cef_mouse_button_type_t button, uint32_t modifiers) {
  for (const auto& feature : features) {
    const std::string text = feature.is_string() ? feature.get<std::string>() : std::string();
    if (text == "popup" || text.starts_with("width=") || text.starts_with("height=") || text.starts_with("left=") ||
        text.starts_with("top=")) {
      return WOD_NEW_POPUP;
    }
  }
  if (userGesture && (button == MBT_MIDDLE || (modifiers & EVENTFLAG_CONTROL_DOWN))) {
    return (modifiers & EVENTFLAG_SHIFT_DOWN) ? WOD_NEW_FOREGROUND_TAB : WOD_NEW_BACKGROUND_TAB;
  }
  if (userGesture && (modifiers & EVENTFLAG_SHIFT_DOWN)) return WOD_NEW_WINDOW;
  return WOD_NEW_FOREGROUND_TAB;
}

CefPopupFeatures PopupOpener::Features(const Json& features) {
  CefPopupFeatures result;
  for (const auto& feature : features) {
    const std::string text = feature.is_string() ? feature.get<std::string>() : std::string();
    const size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    // A bare name counts as 1: "resizable" gives 1, "width=300" gives 300 and "menubar=0" gives 0.
    // An element that is not a string leaves an empty name, which matches nothing below.
    const int value = equals == std::string::npos ? 1 : atoi(text.c_str() + equals + 1);
    if (name == "left") result.x = value, result.xSet = 1;
    if (name == "top") result.y = value, result.ySet = 1;
    if (name == "width") result.width = value, result.widthSet = 1;
    if (name == "height") result.height = value, result.heightSet = 1;
    if (name == "menubar") result.menuBarVisible = value != 0;
    if (name == "status") result.statusBarVisible = value != 0;
    if (name == "toolbar") result.toolBarVisible = value != 0;
    if (name == "scrollbars") result.scrollbarsVisible = value != 0;
    if (name == "resizable") result.resizable = value != 0;
  }
  return result;
}

// Blocks TID_IO for up to two engine calls, one after the other, each with its own timeout.
bool PopupOpener::SharesOpenersWindow(const std::string& targetId) {
  CEF_REQUIRE_IO_THREAD();
  if (!RuntimeContext::Get()) return false;
  const auto windowOf = [&](const std::string& target) {
    const DevToolsReply reply =
        opener_->Engine().Connection().Call("Browser.getWindowForTarget", {{"targetId", target}}, {}, kWindowQueryTimeoutMs);
    return reply.ok ? reply.result.value("windowId", -1) : -1;
  };
  const int popupWindow = windowOf(targetId);
  // -1 stands for a failed query; without the first test, two failures would compare equal and
  // pass for a shared window.
  return popupWindow != -1 && popupWindow == windowOf(opener_->TargetId());
}

void PopupOpener::Decide(const std::string& targetId, const std::string& sessionId, const Json& request) {
  RuntimeContext* context = RuntimeContext::Get();
  if (!context) return;
  const std::string url = request.value("url", std::string());
  const Json features = request.value("windowFeatures", Json::array());
  const bool gesture = request.value("userGesture", false);
  CefWindowInfo windowInfo;
  // Defaults taken from the opener; OnBeforePopup receives the window info, client and settings by
  // reference and may change them.
  windowInfo.SetAsWindowless(opener_->WindowInfo().parent_window,
                             opener_->WindowInfo().transparent_painting_enabled != 0);
  CefRefPtr<CefClient> client = opener_->Client();
  CefBrowserSettings settings = opener_->BrowserSettings();
  bool noScriptAccess = false;
  bool cancel = opener_->IsClosed();  // a closed browser opens nothing
  if (auto lifeSpan = client->GetLifeSpanHandler(); lifeSpan && !cancel) {
    cancel = lifeSpan->OnBeforePopup(opener_, opener_->GetMainFrame(), url, request.value("windowName", std::string()),
                                     Disposition(features, gesture, opener_->Input().LastPressButton(),
                                                 opener_->Input().LastPressModifiers()),
                                     gesture, Features(features), windowInfo, client, settings, &noScriptAccess);
  }
  // The popup is a page of its opener's engine, and stays there.
  EngineSupervisor* engine = &opener_->Engine();
  if (cancel || !client) {
    Dismiss(engine->Connection(), targetId, sessionId);
    return;
  }
  if (SharesOpenersWindow(targetId)) {
    // The engine made it a tab of its opener's window, which shows one tab
    // only: the opener would stop painting. It becomes a browser on the
    // same URL in a window of its own, without an opener.
    Dismiss(engine->Connection(), targetId, sessionId);
    PostToThread(TID_UI, [windowInfo, client, url, settings, engine] {
      CreateBrowser(windowInfo, client, url, settings, true, engine);
    });
    return;
  }
  const EnginePage page{targetId, sessionId};
  PostToThread(TID_UI, [windowInfo, client, settings, page, engine] {
    // When no browser takes the page, it is dismissed here, provided the runtime still exists by
    // the time this task runs.
    if (!AdoptPopup(windowInfo, client, settings, page, *engine)) {
      if (RuntimeContext::Get()) Dismiss(engine->Connection(), page.targetId, page.sessionId);
    }
  });
}

}  // namespace cef_runtime
