#pragma once

#include <windows.h>

#include <atomic>

#include "runtime/threads/task_runner.h"

namespace cef_runtime {

// TID_UI: the thread that called CefInitialize. Tasks run from its message
// loop through a message-only window, so they also run inside modal loops
// (a message box, a window being moved).
class UiThread : public TaskRunner {
 public:
  // On the thread that becomes TID_UI.
  UiThread();
  // On TID_UI.
  ~UiThread() override;
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  bool Post(Task task, int64_t delayMs) override;
  bool BelongsToCurrentThread() const override;

 private:
  void RunDueTasks();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ScheduleNext();

  const DWORD threadId_;
  HWND window_ = nullptr;
  TaskQueue queue_;
  // True while a wake-up message is on its way, so that a burst of posts
  // costs one message.
  std::atomic<bool> wakePending_{false};
  // TID_UI only: the tick the timer is set for; 0 while it is not set.
  ULONGLONG timerDue_ = 0;
};

}  // namespace cef_runtime
