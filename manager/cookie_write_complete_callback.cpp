#include "manager/cookie_write_complete_callback.h"

#include <windows.h>

#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "utils/log.h"

namespace {

CefBrCookieWriteCompleteCallBack g_callBack;

// Windows XP and older (or a version that cannot be read).
bool IsBeforeWindowsVista() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  return !GetVersionExW(&version) || version.dwMajorVersion < 6;
}

}  // namespace

CefBrCookieWriteCompleteCallBack* CookieWriteCompleteCallBack() { return &g_callBack; }

// Runs on whichever thread the engine calls it on. On TID_IO the call to
// CefQuitMessageLoop does nothing: the loop then ends once the engine lets
// go of the callback (Release below), after "Quit Process" is written.
void CefBrCookieWriteCompleteCallBack::OnComplete() {
  WriteLog(L"Write cookie Complete!!");
  CefQuitMessageLoop();
  WriteLog(L"Quit Process");
  if (IsBeforeWindowsVista()) {
    WriteLog(L"is xp TerminateProcess!!!!!");
    TerminateProcess(GetCurrentProcess(), 0);
  }
}

void CefBrCookieWriteCompleteCallBack::AddRef() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }

bool CefBrCookieWriteCompleteCallBack::Release() const {
  if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
  CefPostTask(TID_UI, base::Bind(&CefQuitMessageLoop));
  return true;
}

bool CefBrCookieWriteCompleteCallBack::HasOneRef() const { return m_refCount.load(std::memory_order_acquire) == 1; }
