// The browser manager's receivers of the process-wide signals: each passes
// its event to the parent through the message center (nothing is sent
// before Run has created it), except the key receiver, which opens the
// developer tools on F12.

#include "manager/browser_mgr_impl.h"

void CBrowserMgrImpl::OnBrowserCreated(int browserId, HWND window) {
  if (m_msgCenter) m_msgCenter->NotifyBrowserCreated(browserId, window);
}

// The error text stays in the host.
void CBrowserMgrImpl::OnLoadEnd(int browserId, bool succeeded, const wchar_t*, int statusCode, int errorCode) {
  if (m_msgCenter) m_msgCenter->NotifyLoadEnd(browserId, succeeded, statusCode, errorCode);
}

void CBrowserMgrImpl::OnCursorChanged(int browserId, int cursorType) {
  if (m_msgCenter) m_msgCenter->NotifyCursorChanged(browserId, cursorType);
}

void CBrowserMgrImpl::OnFramePainted(int browserId) {
  if (m_msgCenter) m_msgCenter->NotifyFramePainted(browserId);
}

void CBrowserMgrImpl::OnScriptCall(int browserId, const wchar_t* text) {
  if (m_msgCenter) m_msgCenter->NotifyScriptCall(browserId, text);
}

void CBrowserMgrImpl::OnKeyEvent(int browserId, int keyCode) {
  if (keyCode != VK_F12) return;
  if (CefRefPtr<CBrowserTab> tab = FindTab(browserId)) tab->ShowDevTools();
}

void CBrowserMgrImpl::OnPopupRequested(int browserId, const wchar_t* url) {
  if (m_msgCenter) m_msgCenter->NotifyPopupRequested(browserId, url);
}

void CBrowserMgrImpl::OnTitleChanged(int browserId, const wchar_t* text) {
  if (m_msgCenter) m_msgCenter->NotifyTitleChanged(browserId, text);
}

void CBrowserMgrImpl::OnReservedText(int browserId, const wchar_t* text) {
  if (m_msgCenter) m_msgCenter->NotifyReservedText(browserId, text);
}

// CEF's IO thread: the message center was set before the loop started and
// is not changed after.
void CBrowserMgrImpl::OnCookieText(int requestId, const wchar_t* text) {
  if (m_msgCenter) m_msgCenter->NotifyCookies(requestId, text);
}
