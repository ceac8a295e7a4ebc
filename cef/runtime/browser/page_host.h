#pragma once

#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

class EngineSupervisor;

// What the browser's parts (its popups, windows, developer tools and
// render side) may use of the browser that holds them: its page's
// session and ids, its engine, its client and render handler, its frames
// by id and its view's scale. The browser (BrowserImpl) implements it;
// the parts include this header, not the browser's own, so that they
// know nothing else of it. Reference counted as the browser is.
class PageHost : public virtual CefBase {
 public:
  // The browser as the application's handlers are given it, and as the
  // parts call its API (history, reload, close, resize).
  virtual CefRefPtr<CefBrowser> Browser() = 0;
  virtual CefRefPtr<CefClient> Client() const = 0;
  // What the view is painted through: the client's render handler, or a
  // windowed browser's own.
  virtual CefRefPtr<CefRenderHandler> RenderHandler() = 0;

  // Any thread: the engine that shows the page (it changes when the
  // engine is replaced); the page's target and session ids.
  virtual EngineSupervisor& Engine() const = 0;
  virtual std::string TargetId() = 0;
  virtual std::string SessionId() = 0;
  // Sends a command to the page's session; `onReply` runs on the reader
  // thread (at once, failed, when the context has gone).
  virtual void Send(const std::string& method, Json params, ReplyHandler onReply = {}) = 0;

  // Any thread: the frame the engine calls `frameId`, or null; a frame
  // known before TID_UI hears of it (its first context may come next);
  // the address of a frame's new document, known before the engine
  // tells it.
  virtual CefRefPtr<CefFrame> FindFrame(const std::string& frameId) = 0;
  virtual void AttachFrame(const std::string& frameId, const std::string& parentFrameId) = 0;
  virtual void SetFrameUrl(const std::string& frameId, const std::string& url, uint64_t order) = 0;
  // The reader thread: how many of the page's events (its frames'
  // sessions' included) have been read, the one being handled among them:
  // the order of what events tell about a frame.
  virtual uint64_t EventsRead() const = 0;
  // The reader thread: an event of the session of one of the page's
  // frames that the engine runs in a process of its own, routed as the
  // browser routes its events.
  virtual void OnFrameSessionEvent(const std::string& sessionId, const std::string& method, Json& params) = 0;

  // TID_UI: the device scale of the view; the whole view painted again
  // (a popup over it has closed).
  virtual float ViewScale() const = 0;
  virtual void RepaintView() = 0;
  // TID_UI: a windowed browser's window was destroyed from outside (its
  // parent went); the browser ends.
  virtual void OnWindowDestroyed() = 0;

 protected:
  ~PageHost() override = default;
};

}  // namespace cef_runtime
