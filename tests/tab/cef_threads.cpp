#include "tests/tab/cef_threads.h"

#include "runtime/threads/thread_registry.h"

namespace tab_tests {

CefThreads::CefThreads() {
  cef_runtime::SetThreadRunner(TID_UI, &m_ui);
  cef_runtime::SetThreadRunner(TID_IO, &m_io);
}

CefThreads::~CefThreads() {
  cef_runtime::SetThreadRunner(TID_IO, nullptr);
  cef_runtime::SetThreadRunner(TID_UI, nullptr);
}

void CefThreads::RunOnIo(const std::function<void()>& work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_io.Post(
      [&work, done] {
        work();
        SetEvent(done);
      },
      0);
  WaitForSingleObject(done, INFINITE);
  CloseHandle(done);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

}  // namespace tab_tests
