#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "runtime/threads/mutex.h"

namespace cef_runtime {

typedef std::function<void()> Task;

// Tasks waiting for their thread, each with the time it may run; tasks
// due at the same time keep their posting order. Any thread may push; the
// owning thread takes. Guarded by its own lock.
class TaskQueue {
 public:
  void Push(Task task, int64_t delayMs);
  // The tasks due now, in order.
  std::vector<Task> TakeDue();
  // Milliseconds until the next task is due (0: one is due); empty when
  // the queue is empty.
  std::optional<DWORD> WaitTime();
  // The tick at which the next task is due; empty when the queue is empty.
  std::optional<ULONGLONG> NextDue();
  void Clear();

 private:
  Mutex lock_;
  // Keyed by (due tick, sequence number).
  std::map<std::pair<ULONGLONG, uint64_t>, Task> tasks_;
  uint64_t sequence_ = 0;
};

}  // namespace cef_runtime
