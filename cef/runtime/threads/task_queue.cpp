/*
 * Keeps tasks in a map sorted by due tick, then sequence number, so the first entry is the next to
 * run. TakeDue hands tasks out without running them, so a task can push to its own queue without
 * meeting the lock.
 */
#include "runtime/threads/task_queue.h"

#include <utility>

#include "runtime/threads/mutex.h"

namespace cef_runtime {

void TaskQueue::Push(Task task, int64_t delayMs) {
  // A negative delay counts as 0.
  const ULONGLONG due = GetTickCount64() + static_cast<ULONGLONG>(delayMs > 0 ? delayMs : 0);
  std::lock_guard<Mutex> hold(lock_);
  tasks_.emplace(std::make_pair(due, sequence_++), std::move(task));
}

std::vector<Task> TaskQueue::TakeDue() {
  const ULONGLONG now = GetTickCount64();
  std::vector<Task> due;
  std::lock_guard<Mutex> hold(lock_);
  while (!tasks_.empty() && tasks_.begin()->first.first <= now) {
    due.push_back(std::move(tasks_.begin()->second));
    tasks_.erase(tasks_.begin());
  }
  return due;
}

std::optional<DWORD> TaskQueue::WaitTime() {
  // Only a snapshot: a later Push may bring the time forward, so a sleeping owner needs waking.
  const std::optional<ULONGLONG> due = NextDue();
  if (!due) return std::nullopt;
  const ULONGLONG now = GetTickCount64();
  return static_cast<DWORD>(*due > now ? *due - now : 0);
}

std::optional<ULONGLONG> TaskQueue::NextDue() {
  std::lock_guard<Mutex> hold(lock_);
  if (tasks_.empty()) return std::nullopt;
  return tasks_.begin()->first.first;
}

void TaskQueue::Clear() {
  std::map<std::pair<ULONGLONG, uint64_t>, Task> dropped;
  {
    std::lock_guard<Mutex> hold(lock_);
    dropped.swap(tasks_);
  }
  // The tasks (and the references they hold) go outside the lock.
}

}  // namespace cef_runtime
