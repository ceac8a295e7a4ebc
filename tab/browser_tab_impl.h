#pragma once

#include <windows.h>

#include <cstdint>

#include "tab/br_context_menu_handler.h"
#include "tab/br_display_handler.h"
#include "tab/br_drag_handler.h"
#include "tab/br_keyboard_handler.h"
#include "tab/br_life_span_handler.h"
#include "tab/br_load_handler.h"
#include "tab/br_render_handler.h"
#include "tab/br_request_handler.h"
#include "tab/browser_handler.h"
#include "tab/browser_tab.h"

// The tab: owns the client and the whole handler set of one browser and
// carries out the manager's commands on it. Holds no browser reference of
// its own: the browser is the one the life-span handler kept, asked for
// anew by every operation, which does nothing while there is none. Fields
// are used on CEF's UI thread only.
class CBrowserTabImpl : public CBrowserTab {
 public:
  explicit CBrowserTabImpl(int32_t browserId);

  // CBrowserTab methods:
  void LoadUrl(CefString url) override;
  void CloseBrowser() override;
  void Reload(bool ignoreCache) override;
  void NotifyMoveStarted() override;
  void CreateBrowser(HWND parent, CefString url, bool windowless, RECT rect) override;
  void NotifyMoveOrResizeStarted() override;
  void ShowDevTools() override;
  void HandleInputMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetRect(int x, int y, int width, int height) override;
  const CefRect* GetRect() override;
  CefRefPtr<CefBrowser> GetBrowser() override;

 private:
  // The handlers go in the reverse order of the fields: drag first, render
  // last.
  ~CBrowserTabImpl() override = default;

  CefRefPtr<CefBrowserHost> GetHost();
  // Stamps the browser id into the handlers that raise signals and hands
  // the handlers to the client.
  void PrepareHandlers(bool windowless);

  const int32_t m_browserId;
  CefRefPtr<CBrRenderHandler> m_renderHandler;
  CefRefPtr<CBrLoadHandler> m_loadHandler;
  CefRefPtr<CBrowserHandler> m_client;
  CefRefPtr<CBrLifeSpanHandler> m_lifeSpanHandler;
  CefRefPtr<CBrContextMenuHandler> m_contextMenuHandler;
  CefRefPtr<CBrKeyboardHandler> m_keyboardHandler;
  CefRefPtr<CBrDisplayHandler> m_displayHandler;
  CefRefPtr<CBrRequestHandler> m_requestHandler;
  CefRefPtr<CBrDragHandler> m_dragHandler;
  // The window given to the last CreateBrowser; forwarded input is
  // translated against it.
  HWND m_parentWnd = nullptr;

  IMPLEMENT_REFCOUNTING(CBrowserTabImpl);
  DISALLOW_COPY_AND_ASSIGN(CBrowserTabImpl);
};
