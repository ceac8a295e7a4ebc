#pragma once

#include "include/cef_keyboard_handler.h"
#include "tab/handler_base.h"

// Reports every key event's virtual key code with KeyEventSignal (the
// manager opens the developer tools on F12) and keeps CEF's own handling
// of keys out. Used on CEF's UI thread.
class CBrKeyboardHandler : public CefKeyboardHandler, public CHandlerBase {
 public:
  CBrKeyboardHandler() = default;

  // CefKeyboardHandler methods:
  bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event) override;

 private:
  IMPLEMENT_REFCOUNTING(CBrKeyboardHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrKeyboardHandler);
};
