#include "runtime/threads/thread_registry.h"

#include <atomic>
#include <utility>

#include "runtime/threads/mutex.h"

namespace cef_runtime {

namespace {

constexpr int kThreadCount = TID_RENDERER + 1;

// Held while the table changes and while posting, so that a runner is
// not taken away in the middle of a post. The thread checks read the
// table without it (a check is a thread-id compare): a runner is taken
// out of the table before its owner destroys it.
Mutex& RegistryLock() {
  static Mutex lock;
  return lock;
}
std::atomic<TaskRunner*> g_runners[kThreadCount] = {};

bool Valid(CefThreadId id) { return id >= 0 && id < kThreadCount; }

}  // namespace

void SetThreadRunner(CefThreadId id, TaskRunner* runner) {
  std::lock_guard<Mutex> hold(RegistryLock());
  g_runners[id].store(runner, std::memory_order_release);
}

bool PostToThread(CefThreadId id, Task task, int64_t delayMs) {
  std::lock_guard<Mutex> hold(RegistryLock());
  TaskRunner* runner = Valid(id) ? g_runners[id].load(std::memory_order_relaxed) : nullptr;
  return runner && runner->Post(std::move(task), delayMs);
}

bool IsCurrentThread(CefThreadId id) {
  TaskRunner* runner = Valid(id) ? g_runners[id].load(std::memory_order_acquire) : nullptr;
  return runner && runner->BelongsToCurrentThread();
}

}  // namespace cef_runtime

bool CefCurrentlyOn(CefThreadId threadId) { return cef_runtime::IsCurrentThread(threadId); }

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) { return CefPostDelayedTask(threadId, task, 0); }

bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms) {
  if (!task) return false;
  return cef_runtime::PostToThread(threadId, [task] { task->Execute(); }, delay_ms);
}
