#pragma once

#include <cstdint>

#include "runtime/threads/task_queue.h"

namespace cef_runtime {

// A thread that runs posted tasks in order.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // False once the thread has stopped.
  virtual bool Post(Task task, int64_t delayMs) = 0;
  virtual bool BelongsToCurrentThread() const = 0;
};

}  // namespace cef_runtime
