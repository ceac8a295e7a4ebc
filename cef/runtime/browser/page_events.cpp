#include "runtime/browser/page_events.h"

#include <vector>

#include "runtime/browser/browser_impl.h"
#include "runtime/browser/external_schemes.h"
#include "runtime/browser/net_errors.h"
#include "runtime/browser/page_agent.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

std::string Text(const Json& params, const char* key) { return params.value(key, std::string()); }

}  // namespace

void PageEvents::Handle(const std::string& method, Json params) {
  if (holding_) {
    held_.emplace_back(method, std::move(params));
    return;
  }
  Dispatch(method, params);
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
      {"Runtime.consoleAPICalled", &PageEvents::OnConsole},
  };
  return kHandlers;
}

bool PageEvents::Handles(const std::string& method) { return Handlers().count(method) != 0; }

void PageEvents::Dispatch(const std::string& method, const Json& params) {
  if (browser_->IsClosed()) return;
  if (auto it = Handlers().find(method); it != Handlers().end()) (this->*(it->second))(params);
}

void PageEvents::OnStartedLoading(const Json& params) { OnLoadingChanged(params, true); }

void PageEvents::OnStoppedLoading(const Json& params) { OnLoadingChanged(params, false); }

void PageEvents::OnFrameAttached(const Json& params) {
  browser_->Frames().Attach(Text(params, "frameId"), Text(params, "parentFrameId"));
}

void PageEvents::OnFrameDetached(const Json& params) { browser_->Frames().Detach(Text(params, "frameId")); }

void PageEvents::OnLoadingChanged(const Json& params, bool isLoading) {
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
    Json history = reply.ok ? reply.result : Json::object();
    PostToThread(TID_UI, [browser, isLoading, history] { browser->Events().OnHistory(isLoading, history); });
  });
}

void PageEvents::OnHistory(bool isLoading, const Json& history) {
  const int index = history.value("currentIndex", 0);
  const Json entries = history.value("entries", Json::array());
  const bool back = index > BrowserImpl::FirstHistoryEntry(entries);
  const bool forward = index + 1 < static_cast<int>(entries.size());
  browser_->SetHistoryState(back, forward);
  if (auto handler = browser_->Client()->GetLoadHandler()) {
    if (!browser_->IsClosed()) handler->OnLoadingStateChange(browser_, isLoading, back, forward);
  }
  holding_ = false;
  while (!holding_ && !held_.empty()) {
    auto event = std::move(held_.front());
    held_.pop_front();
    Dispatch(event.first, event.second);
  }
}

void PageEvents::OnFrameNavigated(const Json& params) {
  const Json& frameInfo = params["frame"];
  const std::string frameId = Text(frameInfo, "id");
  // An error page stands for the URL that failed.
  const std::string unreachable = Text(frameInfo, "unreachableUrl");
  const std::string url = unreachable.empty() ? Text(frameInfo, "url") : unreachable;
  CefRefPtr<FrameImpl> frame = browser_->Frames().Attach(frameId, Text(frameInfo, "parentId"));
  frame->SetDocument(url, Text(frameInfo, "name"));
  committedLoader_[frameId] = Text(frameInfo, "loaderId");
  CefRefPtr<CefClient> client = browser_->Client();
  if (frame->IsMain()) {
    if (auto display = client->GetDisplayHandler()) display->OnAddressChange(browser_, frame.get(), url);
  }
  if (auto load = client->GetLoadHandler()) load->OnLoadStart(browser_, frame.get());
}

void PageEvents::OnSameDocument(const Json& params) {
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(Text(params, "frameId"));
  if (!frame) return;
  const std::string url = Text(params, "url");
  frame->SetUrl(url);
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
  if (!loadEnded_.insert(loaderId).second) return;
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(frameId);
  if (!frame) return;
  auto status = statusOfLoader_.find(loaderId);
  if (auto load = browser_->Client()->GetLoadHandler()) {
    load->OnLoadEnd(browser_, frame.get(), status == statusOfLoader_.end() ? 0 : status->second);
  }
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
  browser_->Send("Page.handleJavaScriptDialog", {{"accept", type == "alert" || type == "beforeunload"}});
}

void PageEvents::OnRequest(const Json& params) {
  if (Text(params, "type") != "Document") return;
  documentRequests_[Text(params, "requestId")] = {Text(params, "frameId"), Text(params["request"], "url")};
}

void PageEvents::OnResponse(const Json& params) {
  if (Text(params, "type") != "Document") return;
  statusOfLoader_[Text(params, "loaderId")] = params["response"].value("status", 0);
}

void PageEvents::OnRequestFailed(const Json& params) {
  auto request = documentRequests_.find(Text(params, "requestId"));
  if (request == documentRequests_.end()) return;
  const auto [frameId, url] = request->second;
  documentRequests_.erase(request);
  CefRefPtr<FrameImpl> frame = browser_->Frames().Find(frameId);
  if (!frame) return;
  const bool canceled = params.value("canceled", false);
  const std::string errorText = canceled ? "net::ERR_ABORTED" : Text(params, "errorText");
  if (auto load = browser_->Client()->GetLoadHandler()) {
    load->OnLoadError(browser_, frame.get(), NetErrorCode(errorText), errorText, url);
  }
}

void PageEvents::OnAgentReport(const Json& params) {
  if (Text(params, "name") != kAgentBinding) return;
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
  }
}

void PageEvents::ReportTitle(const std::string& title) {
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
  if (urls.empty()) return;
  if (auto display = browser_->Client()->GetDisplayHandler()) display->OnFaviconURLChange(browser_, urls);
}

void PageEvents::ReportCursor(const std::string& cssCursor) {
  const cef_cursor_type_t type = CursorTypeOf(cssCursor);
  if (type == cursor_) return;
  cursor_ = type;
  if (auto render = browser_->RenderHandler()) {
    render->OnCursorChange(browser_, SystemCursorOf(type), type, CefCursorInfo());
  }
}

void PageEvents::OnContextCreated(const Json& params) {
  const Json& context = params["context"];
  const Json& aux = context.value("auxData", Json::object());
  if (!aux.value("isDefault", false)) return;
  if (CefRefPtr<FrameImpl> frame = browser_->Frames().Find(Text(aux, "frameId"))) {
    frame->SetContext(context.value("id", 0));
  }
}

void PageEvents::OnConsole(const Json& params) {
  auto display = browser_->Client()->GetDisplayHandler();
  if (!display) return;
  std::string message;
  for (const auto& arg : params.value("args", Json::array())) {
    const Json& value = arg.contains("value") ? arg["value"] : arg.value("description", Json());
    message += (message.empty() ? "" : " ") + (value.is_string() ? value.get<std::string>() : value.dump());
  }
  const Json& frames = params.value("stackTrace", Json::object()).value("callFrames", Json::array());
  const Json& top = frames.empty() ? Json::object() : frames[0];
  display->OnConsoleMessage(browser_, message, Text(top, "url"), top.value("lineNumber", -1) + 1);
}

}  // namespace cef_runtime
