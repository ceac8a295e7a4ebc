#include "runtime/browser/page_event_routes.h"

#include <algorithm>
#include <map>

namespace cef_runtime {

// Which part of a browser hears which event of its page, in what order
// and on which thread. An event goes down the list: every consumer that
// hears its method gets it in turn. "First consumer that takes it stops
// the rest": a consumer that may take the event and does (the relay: a
// call of its own binding; the features: an agent world's report of a
// select, a menu, the input method or a copy) is the last to hear it, and
// the consumers below it do not. The others never stop the rest. The
// reader thread's consumers run as the event arrives, before anything of
// it reaches TID_UI; the ones on TID_UI get it posted, after everything
// above has seen it. A frame's session (a frame in a process of its own)
// reaches only the routes marked for frames. A closed browser hears
// nothing.
const std::vector<PageEventRoute>& PageEventRoutes() {
  using enum PageEventConsumer;
  using enum EventThread;
  static const std::vector<PageEventRoute> kRoutes = {
      // The front end's messages come as calls of the relay's binding.
      {kDevToolsRelay, kReader, false,
       {"Runtime.bindingCalled", "Runtime.executionContextCreated", "Runtime.executionContextDestroyed",
        "Runtime.executionContextsCleared"},
       {"Runtime.bindingCalled"}},
      // Selects, menus, the input method and copies report through the
      // agent's binding; popups close with their contexts.
      {kFeatures, kReader, false,
       {"Runtime.bindingCalled", "Runtime.executionContextCreated", "Runtime.executionContextDestroyed",
        "Runtime.executionContextsCleared"},
       {"Runtime.bindingCalled"}},
      // Contexts, calls into native code, navigations to decide and the
      // frames in processes of their own.
      {kScripts, kReader, true,
       {"Runtime.bindingCalled", "Debugger.paused", "Runtime.executionContextCreated",
        "Runtime.executionContextDestroyed", "Runtime.executionContextsCleared", "Runtime.exceptionThrown",
        "Target.attachedToTarget", "Target.detachedFromTarget", "Page.frameAttached", "Page.frameRequestedNavigation",
        "Fetch.requestPaused"},
       {}},
      {kView, kReader, false, {"Page.screencastFrame"}, {}},
      {kPopupOpener, kReader, false, {"Page.windowOpen"}, {}},
      // A new renderer has the page: its frames are asked for anew.
      {kViewRepaint, kUi, false, {"Inspector.targetReloadedAfterCrash"}, {}},
      {kEvents, kUi, false,
       {"Page.frameStartedLoading", "Page.frameStoppedLoading", "Page.frameAttached", "Page.frameDetached",
        "Page.frameNavigated", "Page.navigatedWithinDocument", "Page.lifecycleEvent", "Page.frameStartedNavigating",
        "Page.javascriptDialogOpening", "Network.requestWillBeSent", "Network.responseReceived",
        "Network.loadingFailed", "Runtime.bindingCalled", "Runtime.executionContextCreated",
        "Runtime.executionContextDestroyed", "Runtime.executionContextsCleared", "Runtime.consoleAPICalled"},
       {}},
  };
  return kRoutes;
}

namespace {

typedef std::map<std::string, std::vector<const PageEventRoute*>> RoutesByMethod;

RoutesByMethod ByMethod(bool frameSession) {
  RoutesByMethod byMethod;
  for (const PageEventRoute& route : PageEventRoutes()) {
    if (frameSession && !route.framesToo) continue;
    for (const std::string& method : route.hears) byMethod[method].push_back(&route);
  }
  return byMethod;
}

}  // namespace

const std::vector<const PageEventRoute*>& PageEventRoutesOf(const std::string& method, bool frameSession) {
  static const RoutesByMethod kPage = ByMethod(false);
  static const RoutesByMethod kFrames = ByMethod(true);
  static const std::vector<const PageEventRoute*> kNone;
  const RoutesByMethod& routes = frameSession ? kFrames : kPage;
  auto it = routes.find(method);
  return it == routes.end() ? kNone : it->second;
}

bool MayTake(const PageEventRoute& route, const std::string& method) {
  return std::find(route.mayTake.begin(), route.mayTake.end(), method) != route.mayTake.end();
}

}  // namespace cef_runtime
