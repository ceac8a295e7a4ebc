#pragma once

#include <windows.h>

#include <cstdint>

#include "include/cef_base.h"
#include "manager/ptr_base.h"

// The one browser manager of the browser process: owns the tabs under the
// browser ids that the parent chose and turns channel commands into tab and
// cookie operations. Every operation runs on the main thread (CEF's UI
// thread), where the message center dispatches the parent's commands.
// The order of the operations is the interface's slot order.
class CBrowserMgr : public CPtrBase {
 public:
  // The start-up sequence, the message loop and the end of the process;
  // the process exit code.
  virtual int32_t Run(HINSTANCE instance) = 0;
  virtual void LoadUrl(int32_t browserId, CefString url) = 0;
  // Stops the parent watchdog and flushes the cookie store; the process
  // ends when the flush completes.
  virtual void Quit() = 0;
  virtual void CloseBrowser(int32_t browserId) = 0;
  virtual void SetCookie(CefString name, CefString domain, CefString value) = 0;
  virtual void ClearCookies(CefString text) = 0;
  virtual void NotifyMoveStarted(int32_t browserId) = 0;
  virtual void CreateBrowser(int32_t browserId, HWND parent, CefString url, int32_t windowless, RECT rect) = 0;
  virtual void NotifyMoveOrResizeStarted(int32_t browserId) = 0;
  virtual void Reload(int32_t browserId, int32_t ignoreCache) = 0;
  virtual void HandleInputMessage(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void SetBrowserRect(int32_t browserId, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // Keeps the whole account cookie string.
  virtual void SetCookieString(CefString text) = 0;
  // Reports the cookies of `url` later as NTF_COOKIES under `browserId`.
  virtual void GetCookies(int32_t browserId, CefString url) = 0;
  virtual void SendScriptCallback(int32_t browserId, CefString text) = 0;

 protected:
  ~CBrowserMgr() override {}
};
