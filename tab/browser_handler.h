#pragma once

#include "include/cef_client.h"
#include "tab/handler_base.h"

// The CefClient of a tab's browser: hands CEF the handlers that the tab
// stored with the setters, and nothing for the rest, and takes the page's
// script calls ("MallClient") to the parent. Its browser id is the tab's.
// Used on CEF's UI thread.
class CBrowserHandler : public CefClient, public CHandlerBase {
 public:
  CBrowserHandler() = default;

  // CefClient methods:
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return m_contextMenuHandler; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return m_displayHandler; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return m_dragHandler; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return m_keyboardHandler; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return m_lifeSpanHandler; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return m_loadHandler; }
  // Null for a windowed browser, which paints into its own window.
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return m_renderHandler; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return m_requestHandler; }
  // "MallClient": its arguments joined by two TABs, at most 40959
  // characters, go out as ScriptCallSignal. Any other message is not taken.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // Each replaces the stored handler, releasing the earlier one.
  void SetLoadHandler(CefRefPtr<CefLoadHandler> handler) { m_loadHandler = handler; }
  void SetRenderHandler(CefRefPtr<CefRenderHandler> handler) { m_renderHandler = handler; }
  void SetLifeSpanHandler(CefRefPtr<CefLifeSpanHandler> handler) { m_lifeSpanHandler = handler; }
  void SetContextMenuHandler(CefRefPtr<CefContextMenuHandler> handler) { m_contextMenuHandler = handler; }
  void SetKeyboardHandler(CefRefPtr<CefKeyboardHandler> handler) { m_keyboardHandler = handler; }
  void SetDisplayHandler(CefRefPtr<CefDisplayHandler> handler) { m_displayHandler = handler; }
  void SetRequestHandler(CefRefPtr<CefRequestHandler> handler) { m_requestHandler = handler; }
  void SetDragHandler(CefRefPtr<CefDragHandler> handler) { m_dragHandler = handler; }

 private:
  // Set by the tab before its browser is created; read by CEF after.
  CefRefPtr<CefLoadHandler> m_loadHandler;
  CefRefPtr<CefRenderHandler> m_renderHandler;
  CefRefPtr<CefLifeSpanHandler> m_lifeSpanHandler;
  CefRefPtr<CefContextMenuHandler> m_contextMenuHandler;
  CefRefPtr<CefKeyboardHandler> m_keyboardHandler;
  CefRefPtr<CefDisplayHandler> m_displayHandler;
  CefRefPtr<CefRequestHandler> m_requestHandler;
  CefRefPtr<CefDragHandler> m_dragHandler;

  IMPLEMENT_REFCOUNTING(CBrowserHandler);
  DISALLOW_COPY_AND_ASSIGN(CBrowserHandler);
};
