#pragma once

#include <windows.h>

#include <cstdint>

// The parent watchdog: watches the parent application's process (not its
// window: a parent that only destroys its window keeps the host) from a
// thread of its own, and calls a callback on that thread once the process
// has ended. The host's callback posts WM_CMD_QUIT to the message window, so
// the quit itself runs on the main thread.
class CProcGuard {
 public:
  using Callback = void (*)(void* userData);

  CProcGuard() = default;
  CProcGuard(const CProcGuard&) = delete;
  CProcGuard& operator=(const CProcGuard&) = delete;
  virtual ~CProcGuard() { Stop(); }

  // Runs the callback (when set) with its user data.
  virtual void OnParentExit();
  // The body of the watchdog thread: waits for the parent process or for
  // the stop event, and calls OnParentExit when the process has ended.
  // Returns 0, or why there is no process to wait for: E_INVALIDARG when
  // there is neither a window nor a process id, else the error of
  // OpenProcess as an HRESULT.
  virtual HRESULT Watch();

  // Fills the fields, opens the parent process (that of `processId`, or
  // when 0 the owner of `watchedWnd`), creates the stop event and starts
  // the thread. The process is opened here, before the thread runs, so that
  // a parent that ends or drops its window in the meantime is still seen.
  // False (and nothing started) when the watchdog already runs or the
  // thread cannot start.
  bool Start(HWND watchedWnd, uint32_t processId, Callback callback, void* userData);
  // Signals the stop event, gives the thread 500 ms to end before it is
  // terminated, and closes both handles. Does nothing when not started or
  // already stopped. Main thread.
  void Stop();

  // The watchdog thread; 0 when not running.
  HANDLE Thread() const { return m_hThread; }

  // The thread routine for _beginthreadex; `guard` is the CProcGuard.
  static unsigned __stdcall ThreadProc(void* guard);

 private:
  // The process of the watched window (or of the process id), opened for
  // waiting only; S_OK, or the HRESULT that Watch returns.
  HRESULT OpenParentProcess();

  // Written by Start and Stop on the main thread; the watchdog thread only
  // reads the fields, which do not change while it runs.
  HANDLE m_hThread = nullptr;
  HANDLE m_hStopEvent = nullptr;  // auto-reset, unnamed; closed only after the thread has ended
  HWND m_hWatchedWnd = nullptr;
  uint32_t m_processId = 0;
  Callback m_callback = nullptr;
  void* m_userData = nullptr;
  HANDLE m_hProcess = nullptr;  // closed by Stop, after the thread has ended
  HRESULT m_openResult = S_OK;
};
