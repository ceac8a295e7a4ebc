#include "tab/renderer_recovery.h"

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"
#include "tab/host_window.h"
#include "utils/log.h"

namespace {

constexpr ULONGLONG kLoopWindowMs = 30000;
constexpr size_t kMostEndsInWindow = 3;

// Posted: the engine is not entered again from inside its own callback.
void LoadAgain(CefRefPtr<CefBrowser> browser, CefString url) { browser->GetMainFrame()->LoadURL(url); }

}  // namespace

// A GET of the last URL, not a reload: a page that a form's POST made is
// not sent again.
void CRendererRecovery::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                                  CefRequestHandler::TerminationStatus status) {
  CEF_REQUIRE_UI_THREAD();
  const unsigned window = HandleForLog(HostWindowOf(browser));
  WriteLog(L"CRendererRecovery::OnRenderProcessTerminated : 0x%x  status:%d", window, status);
  if (status == TS_ABNORMAL_TERMINATION) return;
  const CefString url = browser->GetMainFrame()->GetURL();
  if (url.empty()) return;
  if (!MayReload(browser->GetIdentifier(), GetTickCount64())) {
    WriteLog(L"CRendererRecovery : 0x%x  the renderer ended %d times within %d s; the page is not loaded again",
             window, static_cast<int>(kMostEndsInWindow), static_cast<int>(kLoopWindowMs / 1000));
    return;
  }
  CefPostTask(TID_UI, base::Bind(&LoadAgain, browser, url));
}

bool CRendererRecovery::MayReload(int browserIdentifier, ULONGLONG now) {
  std::deque<ULONGLONG>& ends = m_ends[browserIdentifier];
  while (!ends.empty() && now - ends.front() >= kLoopWindowMs) ends.pop_front();
  ends.push_back(now);
  return ends.size() < kMostEndsInWindow;
}
