/*
 * Start opens the parent process and creates the stop event before launching the thread, which
 * sleeps in Watch until one of the two is signalled. Stop wakes it, waits, then closes and nulls
 * the handles, so Start can run again.
 */
#include "app/proc_guard.h"

#include <process.h>

namespace {

constexpr DWORD kStopTimeoutMs = 500;

}  // namespace

void CProcGuard::OnParentExit() {
  if (m_callback) m_callback(m_userData);
}

HRESULT CProcGuard::Watch() {
  // A failed open does not fail Start: the thread still launches and ends here, with the error as
  // its exit code.
  if (!m_hProcess) return m_openResult;
  const HANDLE handles[] = {m_hProcess, m_hStopEvent};
  // The lowest signalled index is reported, so a parent exit wins when the stop event is set too.
  if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) OnParentExit();
  return S_OK;
}

HRESULT CProcGuard::OpenParentProcess() {
  if (!IsWindow(m_hWatchedWnd) && m_processId == 0) return E_INVALIDARG;
  DWORD processId = m_processId;
  if (processId == 0) GetWindowThreadProcessId(m_hWatchedWnd, &processId);
  m_hProcess = OpenProcess(SYNCHRONIZE, FALSE, processId);
  return m_hProcess ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

bool CProcGuard::Start(HWND watchedWnd, uint32_t processId, Callback callback, void* userData) {
  if (m_hThread) return false;
  m_hWatchedWnd = watchedWnd;
  m_processId = processId;
  m_callback = callback;
  m_userData = userData;
  m_openResult = OpenParentProcess();
  m_hStopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr));
  if (m_hThread) return true;
  // No thread exists here, so Stop only releases the handles opened above.
  Stop();
  return false;
}

void CProcGuard::Stop() {
  if (m_hStopEvent) SetEvent(m_hStopEvent);
  if (m_hThread) {
    if (WaitForSingleObject(m_hThread, kStopTimeoutMs) == WAIT_TIMEOUT) TerminateThread(m_hThread, 0);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_hStopEvent) {
    CloseHandle(m_hStopEvent);
    m_hStopEvent = nullptr;
  }
  if (m_hProcess) {
    CloseHandle(m_hProcess);
    m_hProcess = nullptr;
  }
}

unsigned __stdcall CProcGuard::ThreadProc(void* guard) {
  if (!guard) return 0xFFFFFFFF;
  _endthreadex(static_cast<unsigned>(static_cast<CProcGuard*>(guard)->Watch()));
}
