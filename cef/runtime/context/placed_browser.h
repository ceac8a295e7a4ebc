#pragma once

#include <string>

#include "include/cef_base.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

class EngineSupervisor;

// What the context uses of a browser: where its page is (which engine,
// target and session), and the engine's news it passes on (an engine
// lost and replaced, a renderer ended, a page detached, a window its page
// opened). The browser (BrowserImpl) implements it; the context keeps
// its browsers as these (BrowserRegistry) and knows nothing else of them.
class PlacedBrowser : public virtual CefBase {
 public:
  virtual int GetIdentifier() = 0;
  // Any thread: the engine that shows the page; the page's ids; whether
  // `targetId` is one of the page's frames.
  virtual EngineSupervisor& Engine() const = 0;
  virtual std::string TargetId() = 0;
  virtual std::string SessionId() = 0;
  virtual bool HasFrame(const std::string& targetId) = 0;
  // TID_UI: the URL it shows, or was made for before it showed any (the
  // placement keeps a site's browsers together).
  virtual std::string LastUrl() = 0;

  // TID_UI: the engine has ended; the page is gone.
  virtual void OnEngineLost() = 0;
  // TID_UI, once its page is lost: the engine given up hands the browser
  // to `engine`, whose Reattach gives it its next page.
  virtual void MoveToEngine(EngineSupervisor& engine) = 0;
  // TID_UI, once a new engine runs: a new page at the last URL.
  virtual void Reattach() = 0;
  // TID_UI, at shutdown: closes the page and ends the browser now.
  virtual void CloseNow() = 0;
  // TID_UI: the engine has detached the page.
  virtual void OnTargetGone() = 0;
  // The reader thread: the process that rendered the page has ended while
  // the engine lives on (the event's `params`).
  virtual void OnRendererEnded(const Json& params) = 0;
  // The reader thread: a window the page opened, attached and waiting.
  virtual void OnPopupAttached(const std::string& targetId, const std::string& sessionId) = 0;

 protected:
  ~PlacedBrowser() override = default;
};

}  // namespace cef_runtime
