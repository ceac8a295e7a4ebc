/*
 * Carries out the parent's channel commands on the tabs, which m_tabs holds by browser id, and on
 * the global cookie store. Most tab commands look the id up and do nothing when it is unknown; a
 * create or a rectangle makes the missing tab. In the other direction, signals are connected to
 * this object's handlers from construction to destruction. Cookie changes finish later through
 * bound callbacks, and so does quitting, which waits for the cookie flush.
 */
#include "manager/browser_mgr_impl.h"

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/cef_cookie.h"
#include "include/cef_process_message.h"
#include "manager/cookie_operations.h"
#include "manager/cookie_write_complete_callback.h"
#include "manager/signals.h"
#include "tab/browser_tab_impl.h"
#include "utils/log.h"

CBrowserMgrImpl::CBrowserMgrImpl() {
  BrowserCreatedSignal().connect(this, &CBrowserMgrImpl::OnBrowserCreated);
  LoadEndSignal().connect(this, &CBrowserMgrImpl::OnLoadEnd);
  CursorChangedSignal().connect(this, &CBrowserMgrImpl::OnCursorChanged);
  FramePaintedSignal().connect(this, &CBrowserMgrImpl::OnFramePainted);
  ScriptCallSignal().connect(this, &CBrowserMgrImpl::OnScriptCall);
  KeyEventSignal().connect(this, &CBrowserMgrImpl::OnKeyEvent);
  PopupRequestedSignal().connect(this, &CBrowserMgrImpl::OnPopupRequested);
  TitleChangedSignal().connect(this, &CBrowserMgrImpl::OnTitleChanged);
  ReservedTextSignal().connect(this, &CBrowserMgrImpl::OnReservedText);
  CookieTextSignal().connect(this, &CBrowserMgrImpl::OnCookieText);
}

// Quit stops the guard too, so Stop can run twice on the same object. The signals stay connected
// until the tabs and the message center have been let go.
CBrowserMgrImpl::~CBrowserMgrImpl() {
  m_guard.Stop();
  m_tabs.clear();
  m_msgCenter = nullptr;
  m_cookieString.clear();
  disconnect_all();
}

void CBrowserMgrImpl::AddRef() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }

// fetch_sub returns the count before the decrement, so 1 means that this was the last reference.
// The acquire-release order makes what other threads wrote before their own Release visible to the
// destructor. After true the object is gone.
bool CBrowserMgrImpl::Release() const {
  if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
  delete this;
  return true;
}

bool CBrowserMgrImpl::HasOneRef() const { return m_refCount.load(std::memory_order_acquire) == 1; }

// Uses find rather than operator[], so that looking up an unknown id does not leave a null entry
// in the map.
CefRefPtr<CBrowserTab> CBrowserMgrImpl::FindTab(int32_t browserId) const {
  auto tab = m_tabs.find(browserId);
  return tab == m_tabs.end() ? nullptr : tab->second;
}

// The reference names the map's own slot: a new id first gets a null entry, which the assignment
// then fills.
CefRefPtr<CBrowserTab> CBrowserMgrImpl::TabFor(int32_t browserId) {
  CefRefPtr<CBrowserTab>& tab = m_tabs[browserId];
  if (!tab) tab = new CBrowserTabImpl(browserId);
  return tab;
}

void CBrowserMgrImpl::LoadUrl(int32_t browserId, CefString url) {
  // The local reference keeps the tab alive through the call, even if its map entry goes
  // meanwhile. The other lookups here do the same.
  if (CefRefPtr<CBrowserTab> tab = FindTab(browserId)) tab->LoadUrl(url);
}

void CBrowserMgrImpl::CloseBrowser(int32_t browserId) {
  if (CefRefPtr<CBrowserTab> tab = FindTab(browserId)) tab->CloseBrowser();
}

void CBrowserMgrImpl::NotifyMoveStarted(int32_t browserId) {
  if (CefRefPtr<CBrowserTab> tab = FindTab(browserId)) tab->NotifyMoveStarted();
}

void CBrowserMgrImpl::NotifyMoveOrResizeStarted(int32_t browserId) {
  if (CefRefPtr<CBrowserTab> tab = FindTab(browserId)) tab->NotifyMoveOrResizeStarted();
}

void CBrowserMgrImpl::Reload(int32_t browserId, int32_t ignoreCache) {
  if (CefRefPtr<CBrowserTab> tab = FindTab(browserId)) tab->Reload(ignoreCache != 0);
}

void CBrowserMgrImpl::HandleInputMessage(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CefRefPtr<CBrowserTab> tab = FindTab(browserId)) tab->HandleInputMessage(message, wParam, lParam);
}

void CBrowserMgrImpl::CreateBrowser(int32_t browserId, HWND parent, CefString url, int32_t windowless, RECT rect) {
  // Must be asked before TabFor, which inserts the id. It is false as well when an earlier
  // SetBrowserRect already made the tab.
  const bool isNew = !FindTab(browserId);
  CefRefPtr<CBrowserTab> tab = TabFor(browserId);
  tab->CreateBrowser(parent, url, windowless != 0, rect);
  if (isNew) WriteLog(L"CreateNewWnd browserID=%d", browserId);
  if (m_showDevTools == 1) tab->ShowDevTools();
}

void CBrowserMgrImpl::SetBrowserRect(int32_t browserId, int32_t x, int32_t y, int32_t width, int32_t height) {
  // A rectangle may arrive before the create: the tab is then made here without a browser, and
  // CreateBrowser later finds it.
  TabFor(browserId)->SetRect(x, y, width, height);
}

void CBrowserMgrImpl::ReloadFirstTab() {
  if (m_tabs.empty()) return;
  // First means first in the map's iteration order, not the earliest created. A tab that has no
  // browser yet is skipped.
  if (CefRefPtr<CefBrowser> browser = m_tabs.begin()->second->GetBrowser()) browser->Reload();
}

// The first tab is reloaded once the store has taken the cookie, so that the
// page loads with it.
void CBrowserMgrImpl::SetCookie(CefString name, CefString domain, CefString value) {
  // The bound reference keeps the manager alive until the callback is released. Each call binds
  // its own reload, so the center's two account cookies can reload the page twice.
  SetSiteCookie(name, domain, value, base::Bind(&CBrowserMgrImpl::ReloadFirstTab, CefRefPtr<CBrowserMgrImpl>(this)));
}

void CBrowserMgrImpl::ClearCookies(CefString) {
  DeleteAllCookies(base::Bind(&CBrowserMgrImpl::ReloadFirstTab, CefRefPtr<CBrowserMgrImpl>(this)));
}

void CBrowserMgrImpl::SetCookieString(CefString text) { m_cookieString = text; }

// No tab is looked up, so the id may be a plain request number.
void CBrowserMgrImpl::GetCookies(int32_t browserId, CefString url) { ReportUrlCookies(browserId, url); }

void CBrowserMgrImpl::SendScriptCallback(int32_t browserId, CefString text) {
  CefRefPtr<CBrowserTab> tab = FindTab(browserId);
  CefRefPtr<CefBrowser> browser = tab ? tab->GetBrowser() : nullptr;
  if (!browser) return;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("callback_func");
  message->GetArgumentList()->SetString(0, text);
  browser->SendProcessMessage(PID_RENDERER, message);
}

// Returns before the process ends: the message loop must keep running for the flush's callback to
// arrive. When FlushStore returns false no callback will come, so the loop is ended here instead.
void CBrowserMgrImpl::Quit() {
  m_guard.Stop();
  WriteLog(L"Exit!");
  CefRefPtr<CefCookieManager> cookies = CefCookieManager::GetGlobalManager(nullptr);
  WriteLog(L"FlushStore!");
  // The flush's callback ends the message loop. Without a store there is
  // nothing to flush, and the loop ends at once.
  if (!cookies || !cookies->FlushStore(CookieWriteCompleteCallBack())) CefQuitMessageLoop();
}
