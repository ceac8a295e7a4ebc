#pragma once

#include <windows.h>

#include "include/cef_base.h"

// What the message center needs from its owner (the browser manager
// implements it). The order of the operations is the interface's slot order.
class CMsgWndCallBack : public CefBase {
 public:
  // Kept for the interface's layout; the message center never calls it.
  virtual void Reserved() = 0;
  // The parent's window: the handle given on the command line, 0 when none.
  virtual HWND GetParentWnd() = 0;

 protected:
  ~CMsgWndCallBack() override {}
};
