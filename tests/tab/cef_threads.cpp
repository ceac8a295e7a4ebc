/*
 * Stands in for CEF's UI and IO threads while the object lives, and runs work on the IO one
 * synchronously.
 */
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
  // `work` is borrowed by reference, which holds only because this call blocks until the event is
  // set.
  m_io.Post(
      [&work, done] {
        work();
        SetEvent(done);
      },
      0);
  WaitForSingleObject(done, INFINITE);
  CloseHandle(done);
}

}  // namespace tab_tests
