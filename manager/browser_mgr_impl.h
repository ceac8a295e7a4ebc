#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "app/proc_guard.h"
#include "channel/msg_center.h"
#include "channel/msg_wnd_callback.h"
#include "include/cef_command_line.h"
#include "manager/browser_mgr.h"
#include "manager/slot.h"
#include "tab/browser_tab.h"

// The one browser manager of the browser process. It owns every tab under
// the browser id the parent chose, turns the parent's commands into tab and
// cookie operations, passes the browser events that the handlers raise as
// signals on to the parent, and owns the message center and the parent
// watchdog. Every operation runs on the main thread (CEF's UI thread); only
// the cookie-text receiver runs on CEF's IO thread.
class CBrowserMgrImpl : public CBrowserMgr, public CMsgWndCallBack, public CSlot {
 public:
  // Connects the signal receivers.
  CBrowserMgrImpl();

  // CefBase methods (one count, whichever interface is used):
  void AddRef() const override;
  bool Release() const override;
  bool HasOneRef() const override;

  // CBrowserMgr methods:
  int32_t Run(HINSTANCE instance) override;
  void LoadUrl(int32_t browserId, CefString url) override;
  void Quit() override;
  void CloseBrowser(int32_t browserId) override;
  void SetCookie(CefString name, CefString domain, CefString value) override;
  void ClearCookies(CefString text) override;
  void NotifyMoveStarted(int32_t browserId) override;
  void CreateBrowser(int32_t browserId, HWND parent, CefString url, int32_t windowless, RECT rect) override;
  void NotifyMoveOrResizeStarted(int32_t browserId) override;
  void Reload(int32_t browserId, int32_t ignoreCache) override;
  void HandleInputMessage(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetBrowserRect(int32_t browserId, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void SetCookieString(CefString text) override;
  void GetCookies(int32_t browserId, CefString url) override;
  void SendScriptCallback(int32_t browserId, CefString text) override;

  // CMsgWndCallBack methods:
  void Reserved() override {}
  HWND GetParentWnd() override { return m_hParentWnd; }

 private:
  ~CBrowserMgrImpl() override;

  // Signal receivers (see the constructor for the connections).
  void OnBrowserCreated(int browserId, HWND window);
  void OnLoadEnd(int browserId, bool succeeded, const wchar_t* errorText, int statusCode, int errorCode);
  void OnCursorChanged(int browserId, int cursorType);
  void OnFramePainted(int browserId);
  void OnScriptCall(int browserId, const wchar_t* text);
  void OnKeyEvent(int browserId, int keyCode);
  void OnPopupRequested(int browserId, const wchar_t* url);
  void OnTitleChanged(int browserId, const wchar_t* text);
  void OnReservedText(int browserId, const wchar_t* text);
  void OnCookieText(int requestId, const wchar_t* text);

  // Start-up pieces of Run.
  void ReadSwitches(CefRefPtr<CefCommandLine> commandLine);
  void StartChannel();

  CefRefPtr<CBrowserTab> FindTab(int32_t browserId) const;
  // The tab of `browserId`, created (without a browser) when there is none.
  CefRefPtr<CBrowserTab> TabFor(int32_t browserId);
  // Reloads the browser of the tab with the smallest id, when it has one.
  void ReloadFirstTab();

  // All fields belong to the main thread, except the parent window, which
  // Run sets before any other thread reads it.
  CefString m_cookieString;
  mutable std::atomic<int32_t> m_refCount{0};
  HWND m_hParentWnd = nullptr;
  CefRefPtr<CMsgCenter> m_msgCenter;
  std::map<int32_t, CefRefPtr<CBrowserTab>> m_tabs;
  CProcGuard m_guard;
  int32_t m_showDevTools = 0;
};
