#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>

#include "include/cef_base.h"
#include "include/internal/cef_types_wrappers.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class PageHost;

// Connects the engine's own developer-tools front end, running as a page
// of a browser of the layer, to the page it inspects without any
// listening port: the front end's InspectorFrontendHost.sendMessageToBackend
// is replaced (a new-document script of its main world) by a binding, and
// each message goes over the layer's own pipe into a session attached to
// the inspected page, its ids rewritten into the connection's own. Answers
// and events of that session and of the child sessions the front end
// attaches under it come back through DevToolsAPI.dispatchMessage. Only
// the front end's own documents (origin devtools://devtools) are heard,
// and only the sessions of the inspected page reached.
//
// Lives in the front end's browser; the reader thread relays, TID_UI sets
// up and ends.
class DevToolsRelay {
 public:
  static const char kFrontEndUrl[];

  DevToolsRelay(PageHost* frontEnd, CefRefPtr<PageHost> inspected, const CefPoint& inspectAt);

  // TID_UI, as the front end's page is set up (again after a new engine):
  // the binding and the script, and a session of the inspected page.
  void Install();
  // Reader thread: events of the front end's page. True when relayed.
  bool OnEvent(const std::string& method, const Json& params);
  // TID_UI: the element at `point` of the inspected view is selected.
  void InspectAt(const CefPoint& point);
  // TID_UI, when the front end's browser ends.
  void Stop();

 private:
  void Attach(int attempt);
  void OnAttached(const std::string& sessionId);
  void FromFrontEnd(const std::string& text);
  void Forward(const Json& message);
  void FromPage(const std::string& sessionId, const std::string& method, Json& params);
  void Deliver(const Json& message);
  void InspectPending();

  PageHost* const frontEnd_;
  CefRefPtr<PageHost> inspected_;

  Mutex lock_;  // guards everything below
  bool stopped_ = false;
  uint64_t generation_ = 0;        // a new page of the front end starts a new one
  std::string rootSession_;        // the inspected page's session; empty until attached
  std::set<std::string> children_; // the sessions attached under it
  std::deque<std::string> waiting_;  // the front end's messages before the session existed
  std::set<int> frontEndContexts_;   // contexts of devtools://devtools documents
  int deliveryContext_ = 0;          // where DevToolsAPI is
  std::optional<CefPoint> inspectAt_;  // waits for the front end's document
  bool documentKnown_ = false;         // the front end has the page's document
};

}  // namespace cef_runtime
