#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_request_context.h"
#include "include/internal/cef_win.h"

class CefBrowserHost;
class CefClient;

// One browser: a page of the engine with its frames and history. Methods
// may be called on any thread unless they say otherwise.
class CefBrowser : public virtual CefBase {
 public:
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  virtual void StopLoad() = 0;
  // Unique among the browsers of the process, from 1 on.
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  // PID_RENDERER: CefRenderProcessHandler::OnProcessMessageReceived on
  // TID_RENDERER; PID_BROWSER: CefClient::OnProcessMessageReceived on
  // TID_UI. The receiver gets a read-only copy.
  virtual bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) = 0;
};

// The browser's window side: creation, closing, sizing and input.
class CefBrowserHost : public virtual CefBase {
 public:
  typedef cef_mouse_button_type_t MouseButtonType;
  typedef cef_paint_element_type_t PaintElementType;

  // On any thread; the browser is created later on TID_UI. False when the
  // window information cannot be served.
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                            const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> request_context);
  // On TID_UI. Calls OnAfterCreated before it returns; null when the
  // browser cannot be created (no engine, a windowless one without
  // windowless_rendering_enabled in CefSettings, a windowed one whose
  // window cannot be made).
  static CefRefPtr<CefBrowser> CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                 const CefString& url, const CefBrowserSettings& settings,
                                                 CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Without `force_close` the page's beforeunload handlers run first and
  // may keep it open.
  virtual void CloseBrowser(bool force_close) = 0;
  virtual void SetFocus(bool focus) = 0;
  // A windowed browser's own window (a child of the parent it was created
  // with, or the top-level window CefWindowInfo asked for); for a
  // windowless browser the parent window it was created with.
  virtual CefWindowHandle GetWindowHandle() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual CefRefPtr<CefRequestContext> GetRequestContext() = 0;
  // Opens the engine's developer tools for this browser's page in a
  // browser of their own, made with `windowInfo` (a windowed popup, or
  // windowless), `client` and `settings` and told to the client's
  // OnAfterCreated. A non-zero `inspect_element_at` (view coordinates)
  // selects the element there. When the tools are open already, they are
  // brought forward (and the element inspected). They close with this
  // browser.
  virtual void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefBrowserSettings& settings, const CefPoint& inspect_element_at) = 0;
  virtual void CloseDevTools() = 0;
  // False for a windowed browser, which paints into its own window.
  virtual bool IsWindowRenderingDisabled() = 0;
  // The render handler's GetViewRect and GetScreenInfo are asked again and
  // the page takes that size.
  virtual void WasResized() = 0;
  // A hidden browser paints nothing until shown again.
  virtual void WasHidden(bool hidden) = 0;
  virtual void NotifyScreenInfoChanged() = 0;
  // The next frame is painted whole.
  virtual void Invalidate(PaintElementType type) = 0;
  virtual void SendKeyEvent(const CefKeyEvent& event) = 0;
  virtual void SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp,
                                   int clickCount) = 0;
  virtual void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) = 0;
  // Positive deltaY scrolls up, positive deltaX left (Windows wheel units
  // of 120).
  virtual void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) = 0;
  virtual void SendFocusEvent(bool setFocus) = 0;
  virtual void SendCaptureLostEvent() = 0;
  virtual void NotifyMoveOrResizeStarted() = 0;

  // A text input method's composition, for the focused editable element:
  // `text` replaces the current composition (and `replacement_range` of
  // the element's text, when valid), `selection_range` is the caret or
  // selection within it. The engine draws its own underline: `underlines`
  // are not used. CefRenderHandler::OnImeCompositionRangeChanged follows.
  virtual void ImeSetComposition(const CefString& text, const std::vector<CefCompositionUnderline>& underlines,
                                 const CefRange& replacement_range, const CefRange& selection_range) = 0;
  // Ends the composition with `text` (replacing `replacement_range` when
  // valid). The caret stands after the text: `relative_cursor_pos` is not
  // used.
  virtual void ImeCommitText(const CefString& text, const CefRange& replacement_range, int relative_cursor_pos) = 0;
  // Keeps the composition's text as typed text.
  virtual void ImeFinishComposingText(bool keep_selection) = 0;
  // Removes the composition's text.
  virtual void ImeCancelComposition() = 0;
};
