#pragma once

// CEF's threads for handler tests, without the engine: the test's own
// thread becomes TID_UI (its tasks run when the thread pumps messages) and a
// worker becomes TID_IO, so that every handler runs where CEF would call it
// and its thread assertions hold.

#include <windows.h>

#include <functional>

#include "runtime/threads/ui_thread.h"
#include "runtime/threads/worker_thread.h"
#include "tests/support/message_pump.h"

namespace tab_tests {

class CefThreads {
 public:
  CefThreads();
  ~CefThreads();
  CefThreads(const CefThreads&) = delete;
  CefThreads& operator=(const CefThreads&) = delete;

  // Runs `work` on TID_IO and returns when it has.
  void RunOnIo(const std::function<void()>& work);

 private:
  cef_runtime::UiThread m_ui;
  cef_runtime::WorkerThread m_io;
};

// Pumps the calling thread's messages until `done` or `timeoutMs`; true when
// `done` came true.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  return testing_support::PumpUntil(done, timeoutMs);
}

}  // namespace tab_tests
