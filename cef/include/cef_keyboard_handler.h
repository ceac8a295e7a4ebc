#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"

// The default implementations name their parameters for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Key events sent with CefBrowserHost::SendKeyEvent. Every method runs on
// TID_UI.
class CefKeyboardHandler : public virtual CefBase {
 public:
  // Before the page gets the event. True: the event is handled and the
  // page never sees it. `os_event` is null for windowless browsers.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event,
                             bool* is_keyboard_shortcut) {
    return false;
  }
  // After the page has had the event.
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event) {
    return false;
  }
};

#pragma GCC diagnostic pop
