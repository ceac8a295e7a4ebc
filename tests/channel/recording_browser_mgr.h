/*
 * Test doubles for two interfaces: one forwards every manager operation as a ManagerCall to a
 * function given at construction, the other answers with one window handle. Both count references
 * through CEF's macro, so they belong on the heap under a CefRefPtr and are deleted with the last
 * reference.
 */
#pragma once

#include <functional>

#include "channel/msg_wnd_callback.h"
#include "manager/browser_mgr.h"
#include "tests/channel/manager_call.h"

// A browser manager that only reports each call of its operations, with its
// arguments, to `sink`.
class RecordingBrowserMgr : public CBrowserMgr {
 public:
  using Sink = std::function<void(ManagerCall)>;
  // The sink runs inside the recorded operation, on the caller's thread, so whatever it captures
  // must outlive the last call. An empty function would throw at the first report.
  explicit RecordingBrowserMgr(Sink sink) : m_sink(std::move(sink)) {}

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

 private:
  void Report(const wchar_t* operation, std::vector<std::wstring> args);

  Sink m_sink;
  IMPLEMENT_REFCOUNTING(RecordingBrowserMgr);
};

// The message center's callback interface, answering with a fixed parent window.
class FixedParentCallBack : public CMsgWndCallBack {
 public:
  // The handle is only borrowed: it is neither checked nor destroyed here, so the window's owner
  // decides how long it stays valid.
  explicit FixedParentCallBack(HWND parent) : m_parent(parent) {}
  void Reserved() override {}
  HWND GetParentWnd() override { return m_parent; }

 private:
  HWND m_parent;
  IMPLEMENT_REFCOUNTING(FixedParentCallBack);
};
