#pragma once

#include "include/cef_task.h"
#include "runtime/threads/task_runner.h"

namespace cef_runtime {

// Which runner serves each framework thread id. Set by CefInitialize,
// cleared by CefShutdown; read from any thread.
void SetThreadRunner(CefThreadId id, TaskRunner* runner);
bool PostToThread(CefThreadId id, Task task, int64_t delayMs = 0);
bool IsCurrentThread(CefThreadId id);

}  // namespace cef_runtime
