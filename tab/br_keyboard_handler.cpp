/*
 * Raises the signal with the tab's browserId, then returns true to mark the key handled.
 */
#include "tab/br_keyboard_handler.h"

#include "include/wrapper/cef_helpers.h"
#include "manager/signals.h"

bool CBrKeyboardHandler::OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle) {
  CEF_REQUIRE_UI_THREAD();
  KeyEventSignal()(browserId, event.windows_key_code);
  return true;
}
