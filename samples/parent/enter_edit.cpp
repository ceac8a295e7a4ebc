/*
 * Subclasses a standard EDIT control so that Enter becomes a posted message to the parent, while
 * other keys keep the control's own handling.
 */
#include "samples/parent/enter_edit.h"

#include <commctrl.h>

namespace {

LRESULT CALLBACK EnterEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR enterMessage) {
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    // Posted, not sent, so the parent acts after this key handler has returned; LiveWindow then
    // moves the focus out of the box.
    PostMessageW(GetParent(edit), static_cast<UINT>(enterMessage), GetDlgCtrlID(edit), 0);
    return 0;
  }
  if (message == WM_CHAR && wParam == '\r') return 0;  // a one-line box would beep
  // Removal needs the same procedure and id, 0, that the subclass was set with; the message still
  // goes on to the control.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, EnterEditProc, 0);
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

HWND CreateEnterEdit(HWND parent, int id, UINT enterMessage) {
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0,
                              0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // The message number travels as the subclass's reference data, so one procedure serves boxes
  // with different numbers.
  SetWindowSubclass(edit, EnterEditProc, 0, enterMessage);
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return edit;
}
