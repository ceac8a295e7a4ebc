#include "tab/browser_tab_impl.h"

#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"
#include "tab/drop_target.h"
#include "tab/input_translation.h"

// The handlers are made in the order render, load, life-span, client,
// context-menu, keyboard, display, request, drag.
CBrowserTabImpl::CBrowserTabImpl(int32_t browserId)
    : m_browserId(browserId), m_renderHandler(new CBrRenderHandler(browserId)), m_loadHandler(new CBrLoadHandler()) {
  m_lifeSpanHandler = new CBrLifeSpanHandler();
  m_client = new CBrowserHandler();
  m_contextMenuHandler = new CBrContextMenuHandler();
  m_keyboardHandler = new CBrKeyboardHandler();
  m_displayHandler = new CBrDisplayHandler();
  m_requestHandler = new CBrRequestHandler();
  m_dragHandler = new CBrDragHandler();
}

void CBrowserTabImpl::LoadUrl(CefString url) {
  if (CefRefPtr<CefBrowser> browser = GetBrowser()) browser->GetMainFrame()->LoadURL(url);
}

// The posted task holds a reference to the tab until it has run.
void CBrowserTabImpl::CloseBrowser() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::Bind(&CBrowserTabImpl::CloseBrowser, this));
    return;
  }
  if (CefRefPtr<CefBrowserHost> host = GetHost()) host->CloseBrowser(true);
}

void CBrowserTabImpl::Reload(bool ignoreCache) {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser) return;
  if (ignoreCache) {
    browser->ReloadIgnoreCache();
  } else {
    browser->Reload();
  }
}

void CBrowserTabImpl::NotifyMoveStarted() {
  if (CefRefPtr<CefBrowserHost> host = GetHost()) host->NotifyMoveOrResizeStarted();
}

// The browser starts on an empty page whatever `url` says; the parent loads
// pages with LoadUrl. CEF reports the browser to the life-span handler
// before CreateBrowserSync returns.
void CBrowserTabImpl::CreateBrowser(HWND parent, CefString, bool windowless, RECT rect) {
  CEF_REQUIRE_UI_THREAD();
  m_parentWnd = parent;
  if (!parent || !IsWindow(parent)) return;
  PrepareHandlers(windowless);
  CefBrowserSettings settings;
  settings.windowless_frame_rate = 60;
  settings.webgl = STATE_ENABLED;
  CefWindowInfo info;
  if (windowless) {
    info.SetAsWindowless(parent, true);
  } else {
    info.SetAsChild(parent, rect);
  }
  CefBrowserHost::CreateBrowserSync(info, m_client, CefString(), settings, nullptr);
  if (CefRefPtr<CefBrowserHost> host = GetHost()) RevokeBrowserDropTarget(host->GetWindowHandle());
}

void CBrowserTabImpl::NotifyMoveOrResizeStarted() { NotifyMoveStarted(); }

// The tools run with the tab's own client, so they report under the tab's
// browser id; the life-span handler keeps the page's browser.
void CBrowserTabImpl::ShowDevTools() {
  CefRefPtr<CefBrowserHost> host = GetHost();
  if (!host) return;
  CefWindowInfo info;
  info.SetAsPopup(host->GetWindowHandle(), "DevTools");
  host->ShowDevTools(info, m_client, CefBrowserSettings(), CefPoint(100, 100));
}

void CBrowserTabImpl::HandleInputMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  TranslateInputMessage(m_parentWnd, message, m_lifeSpanHandler, wParam, lParam, ParentKeyboard());
}

// Stored as given, zero or negative sizes too: the render handler then has
// no view to report.
void CBrowserTabImpl::SetRect(int x, int y, int width, int height) {
  const CefRect rect(x, y, width, height);
  m_renderHandler->SetViewRect(rect);
  m_lifeSpanHandler->SetViewRect(rect);
  CefRefPtr<CefBrowserHost> host = GetHost();
  if (!host) return;
  host->NotifyMoveOrResizeStarted();
  if (host->IsWindowRenderingDisabled()) {
    host->WasResized();
  } else {
    SetWindowPos(host->GetWindowHandle(), nullptr, x, y, width, height, SWP_NOZORDER);
  }
}

const CefRect* CBrowserTabImpl::GetRect() { return &m_renderHandler->ViewRect(); }

CefRefPtr<CefBrowser> CBrowserTabImpl::GetBrowser() { return m_lifeSpanHandler->GetBrowser(); }

CefRefPtr<CefBrowserHost> CBrowserTabImpl::GetHost() {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  return browser ? browser->GetHost() : nullptr;
}

void CBrowserTabImpl::PrepareHandlers(bool windowless) {
  m_renderHandler->SetBrowserId(m_browserId);
  m_loadHandler->SetBrowserId(m_browserId);
  m_lifeSpanHandler->SetBrowserId(m_browserId);
  m_keyboardHandler->SetBrowserId(m_browserId);
  m_displayHandler->SetBrowserId(m_browserId);
  m_client->SetBrowserId(m_browserId);
  m_client->SetLoadHandler(m_loadHandler);
  m_client->SetLifeSpanHandler(m_lifeSpanHandler);
  m_client->SetContextMenuHandler(m_contextMenuHandler);
  m_client->SetKeyboardHandler(m_keyboardHandler);
  m_client->SetDisplayHandler(m_displayHandler);
  m_client->SetRequestHandler(m_requestHandler);
  m_client->SetDragHandler(m_dragHandler);
  if (windowless) m_client->SetRenderHandler(m_renderHandler);
}
