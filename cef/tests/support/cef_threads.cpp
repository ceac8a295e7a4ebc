/*
 * Registers two runners as TID_UI and TID_IO for the lifetime of one object, and lets a test wait
 * for work on the second.
 */
#include "support/cef_threads.h"

#include <windows.h>

#include "runtime/threads/thread_registry.h"
#include "runtime/threads/ui_thread.h"
#include "runtime/threads/worker_thread.h"

namespace testing_support {

struct CefThreads::Threads {
  cef_runtime::UiThread ui;
  cef_runtime::WorkerThread io;
};

CefThreads::CefThreads() : m_threads(std::make_unique<Threads>()) {
  cef_runtime::SetThreadRunner(TID_UI, &m_threads->ui);
  cef_runtime::SetThreadRunner(TID_IO, &m_threads->io);
}

// Both registrations go before m_threads destroys the runners, so the registry keeps no dangling
// pointer.
CefThreads::~CefThreads() {
  cef_runtime::SetThreadRunner(TID_IO, nullptr);
  cef_runtime::SetThreadRunner(TID_UI, nullptr);
}

void CefThreads::RunOnIo(const std::function<void()>& work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Capturing `work` by reference holds because the wait below outlasts its use.
  m_threads->io.Post(
      [&work, done] {
        work();
        SetEvent(done);
      },
      0);
  WaitForSingleObject(done, INFINITE);
  CloseHandle(done);
}

}  // namespace testing_support
