#include "runtime/v8/script_session.h"

#include "runtime/browser/page_host.h"
#include "runtime/v8/navigation_request.h"
#include "runtime/v8/render_side.h"

// Navigations the page asks for: the reader thread notes each
// Page.frameRequestedNavigation (requested_) and holds the document
// request it makes (Fetch.requestPaused) for OnBeforeNavigation, which
// decides on TID_RENDERER; every other document request goes on at once.

namespace cef_runtime {

namespace {

std::string WithoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// What the engine calls the reason of a navigation the page asked for.
cef_navigation_type_t NavigationTypeOf(const std::string& reason) {
  if (reason == "anchorClick") return NAVIGATION_LINK_CLICKED;
  if (reason == "formSubmissionGet" || reason == "formSubmissionPost") return NAVIGATION_FORM_SUBMITTED;
  if (reason == "reload") return NAVIGATION_RELOAD;
  return NAVIGATION_OTHER;
}

}  // namespace

void ScriptSession::OnNavigationRequested(const Json& params) {
  requested_[params.value("frameId", std::string())] = {{"url", params.value("url", std::string())},
                                                        {"reason", params.value("reason", std::string())}};
}

// A frame's document request. One the page asked for waits for
// OnBeforeNavigation; the application's own (LoadURL, Reload, history) go
// on at once.
void ScriptSession::OnRequestPaused(const Json& params) {
  const std::string requestId = params.value("requestId", std::string());
  const std::string frameId = params.value("frameId", std::string());
  const Json request = params.value("request", Json::object());
  auto asked = requested_.find(frameId);
  if (asked == requested_.end() || WithoutFragment(asked->second.value("url", std::string())) !=
                                       WithoutFragment(request.value("url", std::string()))) {
    Send("Fetch.continueRequest", {{"requestId", requestId}});
    return;
  }
  const std::string reason = asked->second.value("reason", std::string());
  requested_.erase(asked);
  Post([requestId, frameId, request, reason](ScriptSession& self) {
    self.DecideNavigation(requestId, frameId, request, reason);
  });
}

void ScriptSession::DecideNavigation(const std::string& requestId, const std::string& frameId, const Json& request,
                                     const std::string& reason) {
  CefRefPtr<CefFrame> frame = browser_ ? browser_->FindFrame(frameId) : nullptr;
  CefRefPtr<CefRenderProcessHandler> handler = side_.Handler();
  bool cancel = false;
  if (frame && handler) {
    const std::string firstParty =
        frame->IsMain() ? request.value("url", std::string()) : browser_->Browser()->GetMainFrame()->GetURL().ToString();
    cancel = handler->OnBeforeNavigation(browser_->Browser(), frame,
                                         new NavigationRequest(request, frame->IsMain(), firstParty),
                                         NavigationTypeOf(reason), false);
  }
  // An aborted navigation leaves the frame as it was.
  if (cancel) {
    Send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}});
  } else {
    Send("Fetch.continueRequest", {{"requestId", requestId}});
  }
}

}  // namespace cef_runtime
