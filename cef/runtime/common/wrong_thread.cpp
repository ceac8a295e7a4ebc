#include "runtime/common/wrong_thread.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "runtime/common/log.h"

namespace cef_runtime {

namespace {

std::atomic<WrongThreadHandler> g_handler{nullptr};

bool ExitAsked() { return GetEnvironmentVariableW(kWrongThreadExitVariable, nullptr, 0) > 0; }

}  // namespace

void SetWrongThreadHandler(WrongThreadHandler handler) { g_handler = handler; }

void ReportWrongThread(const char* file, int line, const char* expected) {
  LogLine(LogSeverity::kError, file, line).stream() << "expected to run on " << expected;
  if (WrongThreadHandler handler = g_handler) {
    handler(file, line, expected);
    return;
  }
  if (ExitAsked()) {
    std::printf("wrong thread at %s(%d): expected to run on %s\n", file, line, expected);
    std::fflush(stdout);
    // At once: the threads that hold locks are not waited for.
    TerminateProcess(GetCurrentProcess(), kWrongThreadExitCode);
  }
#ifndef NDEBUG
  abort();
#endif
}

}  // namespace cef_runtime
