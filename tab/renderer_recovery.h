#pragma once

#include <windows.h>

#include <deque>
#include <map>

#include "include/cef_browser.h"
#include "include/cef_request_handler.h"

// Brings a page back when the process that rendered it ended while the
// engine lives on: the page is loaded again at its last URL, so that the
// parent sees the usual load notifications and never a dead view. A page
// whose renderer keeps ending (three ends of one browser within 30 s) is
// left as it is (logged). After the loss of the whole engine
// (TS_ABNORMAL_TERMINATION) the engine layer restores every page itself.
// Used on CEF's UI thread.
class CRendererRecovery {
 public:
  CRendererRecovery() = default;

  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, CefRequestHandler::TerminationStatus status);

 private:
  // Notes an end of `browserIdentifier`'s renderer at `now`: false when it
  // is the third within the window.
  bool MayReload(int browserIdentifier, ULONGLONG now);

  // The recent ends of each browser's renderer (GetTickCount64), oldest
  // first; ends older than the window are dropped.
  std::map<int, std::deque<ULONGLONG>> m_ends;

  DISALLOW_COPY_AND_ASSIGN(CRendererRecovery);
};
