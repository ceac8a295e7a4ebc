/*
 * Turns the engine's page events into the framework's client callbacks, on TID_UI. Handle() passes
 * each event to Dispatch(), which finds the member function for its method; some handlers then
 * tell the render side's load handler too. A change of loading state first needs the history from
 * the engine, so holding_ sends later events to held_ until OnHistory() has reported the state and
 * drains them in order. Handlers share maps filled by earlier events: request, response and commit
 * records are joined by request or loader id when a load ends or fails.
 */
#include "runtime/browser/page_events.h"

#include <functional>
#include <vector>

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/browser/dom_node_snapshot.h"
#include "runtime/browser/external_schemes.h"
#include "runtime/browser/net_errors.h"
#include "runtime/browser/page_agent.h"
#include "runtime/context/runtime_context.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

// An absent key reads as an empty string, so handlers can compare or look up without testing for
// it first.
std::string Text(const Json& params, const char* key) { return params.value(key, std::string()); }

// The render side's load handler hears what the client's did, on
// TID_RENDERER, after it.
void TellRenderSide(std::function<void(CefLoadHandler&)> call) {
  RuntimeContext* context = RuntimeContext::Get();
  CefRefPtr<CefRenderProcessHandler> render = context ? context->Render().Handler() : nullptr;
  CefRefPtr<CefLoadHandler> load = render ? render->GetLoadHandler() : nullptr;
  if (load) PostToThread(TID_RENDERER, [load, call] { call(*load); });
}

}  // namespace

// While a history query is open, events are stored with their order number, because the frame's
// address check needs the number of the event itself and not that of the moment it is replayed.
void PageEvents::Handle(const std::string& method, Json params, uint64_t order) {
  CEF_REQUIRE_UI_THREAD();
  if (holding_) {
    held_.push_back({method, std::move(params), order});
    return;
  }
  Dispatch(method, params, order);
}

const std::map<std::string, PageEvents::Handler>& PageEvents::Handlers() {
  static const std::map<std::string, Handler> kHandlers = {
      {"Page.frameStartedLoading", &PageEvents::OnStartedLoading},
      {"Page.frameStoppedLoading", &PageEvents::OnStoppedLoading},
      {"Page.frameAttached", &PageEvents::OnFrameAttached},
      {"Page.frameDetached", &PageEvents::OnFrameDetached},
      {"Page.frameNavigated", &PageEvents::OnFrameNavigated},
      {"Page.navigatedWithinDocument", &PageEvents::OnSameDocument},
      {"Page.lifecycleEvent", &PageEvents::OnLifecycle},
      {"Page.frameStartedNavigating", &PageEvents::OnNavigationStarting},
      {"Page.javascriptDialogOpening", &PageEvents::OnDialog},
      {"Network.requestWillBeSent", &PageEvents::OnRequest},
      {"Network.responseReceived", &PageEvents::OnResponse},
      {"Network.loadingFailed", &PageEvents::OnRequestFailed},
      {"Runtime.bindingCalled", &PageEvents::OnAgentReport},
      {"Runtime.executionContextCreated", &PageEvents::OnContextCreated},
      {"Runtime.executionContextDestroyed", &PageEvents::OnContextDestroyed},
      {"Runtime.executionContextsCleared", &PageEvents::OnContextsCleared},
      {"Runtime.consoleAPICalled", &PageEvents::OnConsole},
  };
  return kHandlers;
}

void PageEvents::Dispatch(const std::string& method, const Json& params, uint64_t order) {
  // Tested here and not in Handle(), so events that were held when the browser closed are dropped
  // as well.
  if (browser_->IsClosed()) return;
  // Kept for the handlers that set a frame's address, as their signature carries only the params.
  order_ = order;
  if (auto it = Handlers().find(method); it != Handlers().end()) (this->*(it->second))(params);
}

void PageEvents::OnStartedLoading(const Json& params) { OnLoadingChanged(params, true); }

void PageEvents::OnStoppedLoading(const Json& params) { OnLoadingChanged(params, false); }

void PageEvents::OnFrameAttached(const Json& params) {
  browser_->Frames().Attach(Text(params, "frameId"), Text(params, "parentFrameId"));
}

// A frame that moves to a process of its own ("swap") stays.
void PageEvents::OnFrameDetached(const Json& params) {
  if (Text(params, "reason") == "swap") return;
  browser_->Frames().Detach(Text(params, "frameId"));
}

void PageEvents::OnLoadingChanged(const Json& params, bool isLoading) {
  // The main frame's id is the page's target id, so loading in child frames does not change the
  // browser's state.
  if (Text(params, "frameId") != browser_->TargetId()) return;
  // The page's first, empty document is not a load of the application's.
  if (!browser_->StartupDone()) {
    if (!isLoading) browser_->FinishStartup();
    return;
  }
  browser_->SetLoading(isLoading);
  // The callback carries the history's state: the events after it wait
  // until the engine has told it.
  holding_ = true;
  CefRefPtr<BrowserImpl> browser = browser_;
  browser_->Send("Page.getNavigationHistory", {}, [browser, isLoading](const DevToolsReply& reply) {
    // A failed query becomes an empty object, so OnHistory() still runs and releases the held
    // events; without that the page's events would stay queued.
    Json history = reply.ok ? reply.result : Json::object();
    PostToThread(TID_UI, [browser, isLoading, history] { browser->Events().OnHistory(isLoading, history); });
  });
}

void PageEvents::OnHistory(bool isLoading, const Json& history) {
  CEF_REQUIRE_UI_THREAD();
  const int index = history.value("currentIndex", 0);
  const Json entries = history.value("entries", Json::array());
  const bool back = index > BrowserImpl::FirstHistoryEntry(entries);
  // With 3 entries and index 1, 2 < 3 allows going forward; at index 2, 3 < 3 does not. The cast
  // keeps the comparison signed.
  const bool forward = index + 1 < static_cast<int>(entries.size());
  browser_->SetHistoryState(back, forward);
  if (!browser_->IsClosed()) {
    if (auto handler = browser_->Client()->GetLoadHandler()) handler->OnLoadingStateChange(browser_, isLoading, back, forward);
    CefRefPtr<BrowserImpl> browser = browser_;
    TellRenderSide([browser, isLoading, back, forward](CefLoadHandler& load) {
      load.OnLoadingStateChange(browser.get(), isLoading, back, forward);
    });
  }
  // Cleared only after the callbacks, so the loading state is reported ahead of the held events,
  // and cleared for a closed browser too.
  holding_ = false;
  // A replayed event may itself be a loading change, which sets holding_ again. With a stop and a
  // lifecycle event queued, the stop opens a new query and the lifecycle event waits for the next
  // OnHistory().
  while (!holding_ && !held_.empty()) {
    auto event = std::move(held_.front());
    held_.pop_front();
    Dispatch(event.method, event.params, event.order);
  }
}

void PageEvents::OnFrameNavigated(const Json& params) {
  const Json& frameInfo = params["frame"];
  const std::string frameId = Text(frameInfo, "id");
  // An error page stands for the URL that failed.
  const std::string unreachable = Text(frameInfo, "unreachableUrl");
  const std::string url = unreachable.empty() ? Text(frameInfo, "url") : unreachable;
  // Attach returns the known frame or makes it, so a navigation heard before its attach event
  // still has a frame; an empty parent id gives the main frame.
  CefRefPtr<FrameImpl> frame = browser_->Frames().Attach(frameId, Text(frameInfo, "parentId"));
  frame->SetDocument(url, Text(frameInfo, "name"), order_);
  // Replaces the frame's previous loader, so a late load event of the document before this one no
  // longer matches in OnLifecycle().
  committedLoader_[frameId] = Text(frameInfo, "loaderId");
  CefRefPtr<CefClient> client = browser_->Client();
  if (frame->IsMain()) {
    if (auto display = client->GetDisplayHandler()) display->OnAddressChange(browser_, frame.get(), url);
  }
  if (auto load = client->GetLoadHandler()) load->OnLoadStart(browser_, frame.get());
  CefRefPtr<BrowserImpl> browser = browser_;
  TellRenderSide([browser, frame](CefLoadHandler& load) { load.OnLoadStart(browser.get(), frame.get()); });
}

// Only the address moves: the document, its name and its script context stay, so SetUrl is used
// and no load start is reported. Child frames update their URL without telling the client.
void PageEvents::OnSameDocument(const Json& params) {
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(Text(params, "frameId"));
  if (!frame) return;
  const std::string url = Text(params, "url");
  frame->SetUrl(url, order_);
  if (!frame->IsMain()) return;
  if (auto display = browser_->Client()->GetDisplayHandler()) display->OnAddressChange(browser_, frame.get(), url);
}

void PageEvents::OnLifecycle(const Json& params) {
  if (Text(params, "name") != "load") return;
  const std::string frameId = Text(params, "frameId");
  const std::string loaderId = Text(params, "loaderId");
  // Only documents that were committed while we listened; the first empty
  // document of a new page is not a load.
  auto committed = committedLoader_.find(frameId);
  if (committed == committedLoader_.end() || committed->second != loaderId) return;
  // insert() reports false for a loader already in the set, so each document ends its load once
  // even if the event repeats.
  if (!loadEnded_.insert(loaderId).second) return;
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(frameId);
  if (!frame) return;
  auto status = statusOfLoader_.find(loaderId);
  // 0 stands for a document without a recorded response; otherwise this is the status OnResponse()
  // stored under the same loader id, such as 404.
  const int httpStatusCode = status == statusOfLoader_.end() ? 0 : status->second;
  if (auto load = browser_->Client()->GetLoadHandler()) load->OnLoadEnd(browser_, frame.get(), httpStatusCode);
  CefRefPtr<BrowserImpl> browser = browser_;
  TellRenderSide(
      [browser, frame, httpStatusCode](CefLoadHandler& load) { load.OnLoadEnd(browser.get(), frame.get(), httpStatusCode); });
}

void PageEvents::OnNavigationStarting(const Json& params) {
  const std::string url = Text(params, "url");
  if (IsExternalScheme(url)) OfferToSystem(browser_, browser_->Client(), url);
}

void PageEvents::OnDialog(const Json& params) {
  // Windowless browsers show no dialogs: alerts are acknowledged, other
  // questions answered "no", and a page that asks before it is left may be
  // left.
  const std::string type = Text(params, "type");
  // The page's script stands still until its dialog is answered, so each one gets a reply;
  // "confirm" and "prompt" send accept as false.
  browser_->Send("Page.handleJavaScriptDialog", {{"accept", type == "alert" || type == "beforeunload"}});
}

void PageEvents::OnRequest(const Json& params) {
  if (Text(params, "type") != "Document") return;
  // The failure event names only the request, so frame and URL are noted here. A redirect repeats
  // the request id with its new address, and the entry then holds the latest one.
  documentRequests_[Text(params, "requestId")] = {Text(params, "frameId"), Text(params["request"], "url")};
}

void PageEvents::OnResponse(const Json& params) {
  if (Text(params, "type") != "Document") return;
  statusOfLoader_[Text(params, "loaderId")] = params["response"].value("status", 0);
}

void PageEvents::OnRequestFailed(const Json& params) {
  // Failures of images, scripts and other parts of a page were not recorded by OnRequest() and end
  // here.
  auto request = documentRequests_.find(Text(params, "requestId"));
  if (request == documentRequests_.end()) return;
  // Copied, not referenced, because the entry is erased on the next line.
  const auto [frameId, url] = request->second;
  documentRequests_.erase(request);
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(frameId);
  if (!frame) return;
  const bool canceled = params.value("canceled", false);
  // A cancelled request is reported as aborted whatever text came with it, so NetErrorCode gives
  // -3.
  const std::string errorText = canceled ? "net::ERR_ABORTED" : Text(params, "errorText");
  const cef_errorcode_t code = NetErrorCode(errorText);
  if (auto load = browser_->Client()->GetLoadHandler()) load->OnLoadError(browser_, frame.get(), code, errorText, url);
  CefRefPtr<BrowserImpl> browser = browser_;
  TellRenderSide([browser, frame, code, errorText, url](CefLoadHandler& load) {
    load.OnLoadError(browser.get(), frame.get(), code, errorText, url);
  });
}

void PageEvents::OnAgentReport(const Json& params) {
  if (Text(params, "name") != kAgentBinding) return;
  // Parsing with exceptions off yields a discarded value for malformed text, which the object test
  // below then rejects.
  const Json report = Json::parse(Text(params, "payload"), nullptr, false);
  if (!report.is_object()) return;
  const std::string kind = Text(report, "kind");
  const Json& value = report["value"];
  if (kind == "title" && value.is_string()) {
    ReportTitle(value.get<std::string>());
  } else if (kind == "icons" && value.is_array()) {
    ReportIcons(value);
  } else if (kind == "cursor" && value.is_string()) {
    ReportCursor(value.get<std::string>());
  } else if (kind == "focus") {
    // The frame is found from the context that made the call, through the map OnContextCreated()
    // fills; a report from a context already gone is dropped.
    auto frame = agentContexts_.find(params.value("executionContextId", 0));
    if (frame != agentContexts_.end()) ReportFocus(frame->second, value);
  }
}

void PageEvents::ReportTitle(const std::string& title) {
  // titleKnown_ separates "nothing reported yet" from an empty title, so a first title of "" still
  // reaches the client while repeats do not.
  if (titleKnown_ && title == title_) return;
  titleKnown_ = true;
  title_ = title;
  if (auto display = browser_->Client()->GetDisplayHandler()) display->OnTitleChange(browser_, title);
}

void PageEvents::ReportIcons(const Json& icons) {
  std::vector<CefString> urls;
  for (const auto& icon : icons) {
    if (icon.is_string()) urls.push_back(icon.get<std::string>());
  }
  // Entries that are not strings are skipped, and a list with none left makes no callback.
  if (urls.empty()) return;
  if (auto display = browser_->Client()->GetDisplayHandler()) display->OnFaviconURLChange(browser_, urls);
}

void PageEvents::ReportCursor(const std::string& cssCursor) {
  const cef_cursor_type_t type = CursorTypeOf(cssCursor);
  // Types are compared, not keywords: going from "move" to "all-scroll" stays CT_MOVE and causes
  // no second callback.
  if (type == cursor_) return;
  cursor_ = type;
  if (auto render = browser_->RenderHandler()) {
    render->OnCursorChange(browser_, SystemCursorOf(type), type, CefCursorInfo());
  }
}

void PageEvents::ReportFocus(const std::string& frameId, const Json& node) {
  RuntimeContext* context = RuntimeContext::Get();
  CefRefPtr<CefRenderProcessHandler> render = context ? context->Render().Handler() : nullptr;
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(frameId);
  if (!render || !frame) return;
  CefRefPtr<BrowserImpl> browser = browser_;
  // A null snapshot tells the handler that no node has the focus. It is built before posting
  // because `node` refers into a report that is gone once this event has been handled.
  CefRefPtr<CefDOMNode> snapshot = node.is_object() ? new DomNodeSnapshot(node) : nullptr;
  PostToThread(TID_RENDERER, [render, browser, frame, snapshot] {
    render->OnFocusedNodeChanged(browser.get(), frame.get(), snapshot);
  });
}

void PageEvents::OnContextCreated(const Json& params) {
  const Json& context = params["context"];
  const Json& aux = context.value("auxData", Json::object());
  // Agent contexts are only remembered for focus reports. They must not reach SetContext, or
  // ExecuteJavaScript would run the application's code in the agent's world.
  if (context.value("name", std::string()) == kAgentWorld) {
    agentContexts_[context.value("id", 0)] = Text(aux, "frameId");
    return;
  }
  // Other isolated worlds are passed over, so the frame keeps the id of the page's own context.
  if (!aux.value("isDefault", false)) return;
  if (CefRefPtr<FrameImpl> frame = browser_->Frames().Find(Text(aux, "frameId"))) {
    frame->SetContext(context.value("id", 0));
  }
}

void PageEvents::OnContextDestroyed(const Json& params) {
  // Contexts of other worlds arrive here too; erasing an id that is not in the map does nothing.
  agentContexts_.erase(params.value("executionContextId", 0));
}

void PageEvents::OnContextsCleared(const Json&) { agentContexts_.clear(); }

void PageEvents::OnConsole(const Json& params) {
  auto display = browser_->Client()->GetDisplayHandler();
  if (!display) return;
  std::string message;
  for (const auto& arg : params.value("args", Json::array())) {
    // Plain values are used as they are and objects by their description, so the arguments "a" and
    // 3 become "a 3"; an argument with neither is written as null.
    const Json& value = arg.contains("value") ? arg["value"] : arg.value("description", Json());
    message += (message.empty() ? "" : " ") + (value.is_string() ? value.get<std::string>() : value.dump());
  }
  const Json& frames = params.value("stackTrace", Json::object()).value("callFrames", Json::array());
  const Json& top = frames.empty() ? Json::object() : frames[0];
  // The protocol counts lines from zero and the callback gets them from one: 4 becomes 5, and
  // without a stack the default of -1 becomes 0.
  display->OnConsoleMessage(browser_, message, Text(top, "url"), top.value("lineNumber", -1) + 1);
}

}  // namespace cef_runtime
