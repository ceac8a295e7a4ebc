/*
 * Runs a loop that takes due tasks, runs them unlocked, then sleeps until the next is due or a
 * notification comes.
 */
#include "runtime/threads/worker_thread.h"

#include <utility>

#include "runtime/threads/mutex.h"

namespace cef_runtime {

// thread_ is declared last, so Run finds the other members ready.
WorkerThread::WorkerThread() : thread_([this] { Run(); }) {
  while (threadId_.load() == 0) Sleep(0);
}

WorkerThread::~WorkerThread() { Stop(); }

bool WorkerThread::Post(Task task, int64_t delayMs) {
  if (!accepting_.load()) return false;
  queue_.Push(std::move(task), delayMs);
  // Run checks the queue and starts waiting under this lock, so the notification cannot fall
  // between the two.
  std::lock_guard<Mutex> hold(wakeLock_);
  wake_.notify_one();
  return true;
}

bool WorkerThread::BelongsToCurrentThread() const { return GetCurrentThreadId() == threadId_.load(); }

void WorkerThread::Stop() {
  if (!thread_.joinable()) return;
  accepting_ = false;
  {
    std::lock_guard<Mutex> hold(wakeLock_);
    stopping_ = true;
    wake_.notify_one();
  }
  thread_.join();
  queue_.Clear();
}

void WorkerThread::Run() {
  threadId_ = GetCurrentThreadId();
  for (;;) {
    for (auto& task : queue_.TakeDue()) task();
    std::unique_lock<Mutex> hold(wakeLock_);
    // Checked between batches: tasks already taken still run.
    if (stopping_) return;
    const auto wait = queue_.WaitTime();
    if (!wait) {
      wake_.wait(hold);
    } else if (*wait > 0) {
      wake_.wait_for(hold, std::chrono::milliseconds(*wait));
    }
  }
}

}  // namespace cef_runtime
