/*
 * FakeBrowser creates one call log and shares it with its host and main frame, so calls to the
 * three come out in a single sequence, which a test reads with Calls and resets with ClearCalls.
 * Queries answer with constants, and operations with an empty body leave no line. The browser
 * holds references to its host and frame, but these answer null when asked for their browser, so
 * no reference cycle forms.
 */
#pragma once

// A browser for tests of the tab's handlers and input translation, which
// the real engine exercises end to end elsewhere: it records every call
// that reaches it, its host or its main frame, in order, as one line of
// text each ("SendFocusEvent 1").

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace tab_tests {

using CallLog = std::vector<std::string>;

// A frame with a fixed place and document: the main frame or a sub-frame.
class FakeFrame : public CefFrame {
 public:
  // Without a log the frame still answers IsMain and GetURL, which is enough for a test that only
  // passes it to a handler.
  FakeFrame(bool main, std::string url, std::shared_ptr<CallLog> log = nullptr)
      : m_main(main), m_url(std::move(url)), m_log(std::move(log)) {}

  bool IsValid() override { return true; }
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return m_main; }
  CefString GetName() override { return CefString(); }
  // The main frame's 1 matches the single identifier that FakeBrowser lists; a sub-frame's 2 is
  // not listed there.
  int64 GetIdentifier() override { return m_main ? 1 : 2; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return m_url; }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }

 private:
  const bool m_main;
  const std::string m_url;
  // Shared ownership keeps the log valid for a frame that outlives its browser.
  std::shared_ptr<CallLog> m_log;

  IMPLEMENT_REFCOUNTING(FakeFrame);
};

// Input events and CloseBrowser are written to the log; focus, resizing, IME and developer tools
// calls are accepted and dropped, so a test can't see them in Calls.
class FakeBrowserHost : public CefBrowserHost {
 public:
  FakeBrowserHost(HWND window, std::shared_ptr<CallLog> log) : m_window(window), m_log(std::move(log)) {}

  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  void CloseBrowser(bool force_close) override;
  void SetFocus(bool) override {}
  CefWindowHandle GetWindowHandle() override { return m_window; }
  CefRefPtr<CefClient> GetClient() override { return nullptr; }
  CefRefPtr<CefRequestContext> GetRequestContext() override { return nullptr; }
  void ShowDevTools(const CefWindowInfo&, CefRefPtr<CefClient>, const CefBrowserSettings&,
                    const CefPoint&) override {}
  void CloseDevTools() override {}
  // Answers as a windowless browser does, so code that asks takes the path where input is sent
  // through the Send methods.
  bool IsWindowRenderingDisabled() override { return true; }
  void WasResized() override {}
  void WasHidden(bool) override {}
  void NotifyScreenInfoChanged() override {}
  void Invalidate(PaintElementType) override {}
  void SendKeyEvent(const CefKeyEvent& event) override;
  void SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp, int clickCount) override;
  void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) override;
  void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) override;
  void SendFocusEvent(bool setFocus) override;
  void SendCaptureLostEvent() override;
  void NotifyMoveOrResizeStarted() override {}
  void ImeSetComposition(const CefString&, const std::vector<CefCompositionUnderline>&, const CefRange&,
                         const CefRange&) override {}
  void ImeCommitText(const CefString&, const CefRange&, int) override {}
  void ImeFinishComposingText(bool) override {}
  void ImeCancelComposition() override {}

 private:
  // Borrowed: the test that created the window also destroys it.
  const HWND m_window;
  std::shared_ptr<CallLog> m_log;

  IMPLEMENT_REFCOUNTING(FakeBrowserHost);
};

// Its host's window is `window`, as a windowless browser's is the parent
// window it was created under; its main frame shows `url`.
class FakeBrowser : public CefBrowser {
 public:
  explicit FakeBrowser(HWND window = nullptr, const std::string& url = "");

  // The reference shows later calls too and is valid only while the browser lives; copy it to keep
  // a state for comparison.
  const CallLog& Calls() const { return *m_log; }
  void ClearCalls() { m_log->clear(); }

  CefRefPtr<CefBrowserHost> GetHost() override { return m_host; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  // The two reloads have their own lines, so a test can tell whether the cache was to be bypassed.
  void Reload() override { m_log->push_back("Reload"); }
  void ReloadIgnoreCache() override { m_log->push_back("ReloadIgnoreCache"); }
  void StopLoad() override { m_log->push_back("StopLoad"); }
  int GetIdentifier() override { return 1; }
  // Every FakeBrowser has the identifier 1, so two of them are told apart by address.
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return m_mainFrame; }
  // Looking up a frame finds nothing, even for the identifier 1 listed below; the main frame is
  // reached through GetMainFrame.
  CefRefPtr<CefFrame> GetFrame(int64) override { return nullptr; }
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override { identifiers = {1}; }
  bool SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage>) override { return false; }

 private:
  // Must stay declared before m_host and m_mainFrame: members are initialised in this order, and
  // the constructor passes the log to both. Moved below them, they would be given a pointer that
  // isn't constructed yet.
  std::shared_ptr<CallLog> m_log = std::make_shared<CallLog>();
  CefRefPtr<FakeBrowserHost> m_host;
  CefRefPtr<FakeFrame> m_mainFrame;

  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

}  // namespace tab_tests
