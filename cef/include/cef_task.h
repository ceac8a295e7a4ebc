#pragma once

#include "include/cef_base.h"
#include "include/internal/cef_types.h"

typedef cef_thread_id_t CefThreadId;

// A unit of work for one of the framework's threads.
class CefTask : public virtual CefBase {
 public:
  virtual void Execute() = 0;
};

// True when the calling thread is `threadId`.
bool CefCurrentlyOn(CefThreadId threadId);
// Queues `task` on `threadId`; tasks of one thread run in posting order.
// False when that thread does not run (before CefInitialize, after
// CefShutdown, or a thread this layer does not have).
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);
bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64 delay_ms);

// Posts tasks to one of the framework's threads.
class CefTaskRunner : public virtual CefBase {
 public:
  // Null on a thread that is none of the framework's.
  static CefRefPtr<CefTaskRunner> GetForCurrentThread();
  static CefRefPtr<CefTaskRunner> GetForThread(CefThreadId threadId);

  virtual bool IsSame(CefRefPtr<CefTaskRunner> that) = 0;
  virtual bool BelongsToCurrentThread() = 0;
  virtual bool BelongsToThread(CefThreadId threadId) = 0;
  virtual bool PostTask(CefRefPtr<CefTask> task) = 0;
  virtual bool PostDelayedTask(CefRefPtr<CefTask> task, int64 delay_ms) = 0;
};
