#pragma once

#include <windows.h>

#include <atomic>
#include <thread>

#include "runtime/threads/condition_variable.h"
#include "runtime/threads/task_runner.h"

namespace cef_runtime {

// A thread of its own (TID_IO, TID_RENDERER) running posted tasks until
// Stop.
class WorkerThread : public TaskRunner {
 public:
  WorkerThread();
  ~WorkerThread() override;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  bool Post(Task task, int64_t delayMs) override;
  bool BelongsToCurrentThread() const override;
  // Lets the running task end, drops the tasks not yet run and joins the
  // thread. Not from the thread itself.
  void Stop();

 private:
  void Run();

  TaskQueue queue_;
  Mutex wakeLock_;
  ConditionVariable wake_;
  // Set by Stop under wakeLock_.
  bool stopping_ = false;
  std::atomic<bool> accepting_{true};
  std::atomic<DWORD> threadId_{0};
  std::thread thread_;
};

}  // namespace cef_runtime
