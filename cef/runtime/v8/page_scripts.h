#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class PageHost;
class ScriptSession;

// The render side of one browser: a script session for its page and one
// for each of its frames that the engine runs in a process of its own
// (attached as they come, set up before they run, ended when they go).
class PageScripts {
 public:
  explicit PageScripts(PageHost* browser) : browser_(browser) {}

  // TID_UI, before the page runs. False when the application has no
  // render side (the page then gets nothing); else `onReady` runs on
  // TID_UI once new documents start with what OnContextCreated installs.
  bool SetUp(const std::string& sessionId, std::function<void()> onReady);
  // The reader thread: an event of the page's session or of a frame's
  // (the methods PageEventRoutes sends it).
  void OnEvent(const std::string& sessionId, const std::string& method, const Json& params);
  // The reader thread: the page's renderer has ended; every context of
  // the page is released, and the sessions stay for the next renderer.
  void RendererGone();
  // The engine has ended: every context of the page is released; the
  // browser's next page is set up anew.
  void PageLost();
  // The browser has ended: every context is released.
  void End();

 private:
  std::shared_ptr<ScriptSession> Find(const std::string& sessionId);
  void AttachFrame(const Json& params);
  void DetachFrame(const std::string& sessionId);
  void EndSessions(bool forGood);

  PageHost* const browser_;
  Mutex lock_;  // guards sessions_ and ended_
  std::map<std::string, std::shared_ptr<ScriptSession>> sessions_;
  bool ended_ = false;
};

}  // namespace cef_runtime
