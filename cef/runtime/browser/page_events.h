#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "include/internal/cef_types.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

class BrowserImpl;

// Turns the page's protocol events into the load, display, request and
// cursor callbacks of the framework, on TID_UI, in the engine's order. All
// members are touched on TID_UI only.
class PageEvents {
 public:
  explicit PageEvents(BrowserImpl* browser) : browser_(browser) {}

  // The events PageEventRoutes sends it, in the engine's order; `order`
  // is the event's place among the page's (PageHost::EventsRead).
  void Handle(const std::string& method, Json params, uint64_t order);
  // The engine's answer about the history, which the events after a
  // loading change waited for.
  void OnHistory(bool isLoading, const Json& history);

 private:
  typedef void (PageEvents::*Handler)(const Json&);
  static const std::map<std::string, Handler>& Handlers();
  void Dispatch(const std::string& method, const Json& params, uint64_t order);
  void OnStartedLoading(const Json& params);
  void OnStoppedLoading(const Json& params);
  void OnFrameAttached(const Json& params);
  void OnFrameDetached(const Json& params);
  void OnLoadingChanged(const Json& params, bool isLoading);
  void OnFrameNavigated(const Json& params);
  void OnSameDocument(const Json& params);
  void OnLifecycle(const Json& params);
  void OnNavigationStarting(const Json& params);
  void OnRequest(const Json& params);
  void OnResponse(const Json& params);
  void OnRequestFailed(const Json& params);
  void OnAgentReport(const Json& params);
  void OnContextCreated(const Json& params);
  void OnContextDestroyed(const Json& params);
  void OnContextsCleared(const Json& params);
  void OnConsole(const Json& params);
  void OnDialog(const Json& params);
  void ReportTitle(const std::string& title);
  void ReportIcons(const Json& icons);
  void ReportCursor(const std::string& cssCursor);
  void ReportFocus(const std::string& frameId, const Json& node);

  BrowserImpl* const browser_;
  // While the engine is asked about the history, later events wait here.
  bool holding_ = false;
  struct HeldEvent {
    std::string method;
    Json params;
    uint64_t order;
  };
  std::deque<HeldEvent> held_;
  uint64_t order_ = 0;  // the order of the event being handled
  std::map<std::string, std::string> committedLoader_;  // frame id -> loader of its document
  std::map<std::string, int> statusOfLoader_;           // loader id -> HTTP status of its document
  std::set<std::string> loadEnded_;                      // loaders whose load end was told
  std::map<std::string, std::pair<std::string, std::string>> documentRequests_;  // request -> (frame, url)
  bool titleKnown_ = false;
  std::string title_;
  cef_cursor_type_t cursor_ = CT_POINTER;
  std::map<int, std::string> agentContexts_;  // the agent's execution context -> its frame
};

}  // namespace cef_runtime
