#pragma once

#include <deque>
#include <string>

#include "include/internal/cef_win.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class BrowserImpl;

// New windows that a page opens. The engine tells the request
// (Page.windowOpen) and then attaches the new page, which waits, not yet
// loading, until CefLifeSpanHandler::OnBeforePopup has decided on TID_IO:
// a cancelled page is let go and closed before it loads anything; an
// allowed one becomes the page of a browser of its own, set up as any
// browser's before it runs (or, when the engine made it a tab beside its
// opener, a browser on its URL in a page of its own). A page opened by
// script may share its opener's renderer, which is held while it waits:
// the wait is that decision and that set-up, no longer.
class PopupOpener {
 public:
  explicit PopupOpener(BrowserImpl* opener) : opener_(opener) {}

  // On the reader thread.
  void OnWindowOpen(const Json& params);
  // The new page, waiting, and its session.
  void OnAttached(const std::string& targetId, const std::string& sessionId);

  // How the framework names the way a window is opened, from its features
  // and the click that opened it.
  static cef_window_open_disposition_t Disposition(const Json& features, bool userGesture,
                                                   cef_mouse_button_type_t button, uint32_t modifiers);
  static CefPopupFeatures Features(const Json& features);

 private:
  void Decide(const std::string& targetId, const std::string& sessionId, const Json& request);
  // On TID_IO: whether the engine opened the page as a tab beside its
  // opener (a window without features, a link's target).
  bool SharesOpenersWindow(const std::string& targetId);

  BrowserImpl* const opener_;
  Mutex lock_;            // guards requests_
  std::deque<Json> requests_;  // told, not yet attached
};

}  // namespace cef_runtime
