/*
 * Puts the crash hook in before the manager exists, then returns the manager's result as the exit
 * code.
 */
#include <windows.h>

#include "app/crash_report_hook.h"
#include "manager/browser_mgr_impl.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  InstallCrashReportHook();
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  CefRefPtr<CBrowserMgr> manager = new CBrowserMgrImpl;
  return manager->Run(instance);
}
