// CefTaskRunner: a framework thread named by its id.

#include "include/cef_task.h"

namespace {

// Holds nothing but the id, so runners are made anew for each request and compared by thread, not
// by address.
class ThreadTaskRunner : public CefTaskRunner {
 public:
  explicit ThreadTaskRunner(CefThreadId threadId) : threadId_(threadId) {}

  bool IsSame(CefRefPtr<CefTaskRunner> that) override { return that && that->BelongsToThread(threadId_); }
  bool BelongsToCurrentThread() override { return CefCurrentlyOn(threadId_); }
  bool BelongsToThread(CefThreadId threadId) override { return threadId == threadId_; }
  bool PostTask(CefRefPtr<CefTask> task) override { return CefPostTask(threadId_, task); }
  bool PostDelayedTask(CefRefPtr<CefTask> task, int64 delay_ms) override {
    return CefPostDelayedTask(threadId_, task, delay_ms);
  }

 private:
  const CefThreadId threadId_;

  IMPLEMENT_REFCOUNTING(ThreadTaskRunner);
};

// The threads that have a runner. GetForThread returns null for an id outside this list.
constexpr CefThreadId kThreads[] = {TID_UI, TID_IO, TID_RENDERER};

}  // namespace

CefRefPtr<CefTaskRunner> CefTaskRunner::GetForThread(CefThreadId threadId) {
  for (CefThreadId known : kThreads) {
    if (known == threadId) return new ThreadTaskRunner(threadId);
  }
  return nullptr;
}

// Asks each known thread in turn whether the caller is on it; a caller on none of them, such as a
// thread of the application's own, gets null.
CefRefPtr<CefTaskRunner> CefTaskRunner::GetForCurrentThread() {
  for (CefThreadId known : kThreads) {
    if (CefCurrentlyOn(known)) return new ThreadTaskRunner(known);
  }
  return nullptr;
}
