#pragma once

#include <string>
#include <vector>

namespace cef_runtime {

// The parts of a browser that hear the engine's events of its page.
enum class PageEventConsumer {
  kDevToolsRelay,  // DevToolsRelay, in the developer tools' own browser only
  kFeatures,       // PageFeatures: the agent world's reports
  kScripts,        // PageScripts: the render side
  kView,           // PageView: the screencast's frames
  kPopupOpener,    // PopupOpener: the page's new windows
  kViewRepaint,    // PageView, painted again for a new renderer
  kEvents,         // PageEvents: the framework's callbacks
};

// Where a consumer hears an event: on the reader thread as it arrives,
// or posted to TID_UI (in the engine's order: one reader posts them all).
enum class EventThread { kReader, kUi };

// One consumer's share of the page's events.
struct PageEventRoute {
  PageEventConsumer consumer;
  EventThread thread;
  // It hears the sessions of the page's frames that the engine runs in
  // processes of their own too, not only the page's session.
  bool framesToo;
  std::vector<std::string> hears;
  // Of `hears`, the events it may take: when it does, the consumers after
  // it do not hear that event.
  std::vector<std::string> mayTake;
};

// Every route, in the order the consumers hear an event.
const std::vector<PageEventRoute>& PageEventRoutes();
// The routes that hear `method`, in that order: of the page's session, or
// of a frame's (`frameSession`).
const std::vector<const PageEventRoute*>& PageEventRoutesOf(const std::string& method, bool frameSession);
// Whether `route` may take events of `method`.
bool MayTake(const PageEventRoute& route, const std::string& method);

}  // namespace cef_runtime
