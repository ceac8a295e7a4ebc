#pragma once

#include <deque>
#include <string>

#include "include/internal/cef_win.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class BrowserImpl;

// New windows that a page opens. The engine tells the request
// (Page.windowOpen) and then attaches the new page, which waits, not yet
// loading, until CefLifeSpanHandler::OnBeforePopup has decided on TID_IO:
// a cancelled page is closed before it loads anything; an allowed one
// becomes a browser of its own (see README.md for how it differs).
class PopupOpener {
 public:
  explicit PopupOpener(BrowserImpl* opener) : opener_(opener) {}

  // On the reader thread.
  void OnWindowOpen(const Json& params);
  // The new page is never run: it is closed once decided.
  void OnAttached(const std::string& targetId);

  // How the framework names the way a window is opened, from its features
  // and the click that opened it.
  static cef_window_open_disposition_t Disposition(const Json& features, bool userGesture,
                                                   cef_mouse_button_type_t button, uint32_t modifiers);
  static CefPopupFeatures Features(const Json& features);

 private:
  void Decide(const std::string& targetId, const Json& request);

  BrowserImpl* const opener_;
  Mutex lock_;            // guards requests_
  std::deque<Json> requests_;  // told, not yet attached
};

}  // namespace cef_runtime
