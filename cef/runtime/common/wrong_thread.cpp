/*
 * Reports a thread check that tripped. The error line is logged first; then the handler, the
 * report file with the process's end, or abort is tried in that order. The handler is atomic, so
 * one thread can set it while another reports.
 */
#include "runtime/common/wrong_thread.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/common/log.h"

namespace cef_runtime {

namespace {

std::atomic<WrongThreadHandler> g_handler{nullptr};

// The file the test reads; empty when no test asked for the exit.
std::wstring ReportFile() {
  // For a value that does not fit, the call returns the size needed, which is not below MAX_PATH,
  // so an overlong path counts as unset.
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(kWrongThreadExitVariable, path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

void Append(const std::wstring& path, const std::string& line) {
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

void SetWrongThreadHandler(WrongThreadHandler handler) { g_handler = handler; }

void ReportWrongThread(const char* file, int line, const char* expected) {
  // The temporary writes its line at the end of this statement, before anything below can end the
  // process. CEF_LOG would put this file and line in place of the caller's.
  LogLine(LogSeverity::kError, file, line).stream() << "expected to run on " << expected;
  if (WrongThreadHandler handler = g_handler) {
    handler(file, line, expected);
    return;
  }
  const std::wstring reportFile = ReportFile();
  if (!reportFile.empty()) {
    const std::string report =
        std::string("wrong thread at ") + file + "(" + std::to_string(line) + "): expected to run on " + expected + "\n";
    std::fputs(report.c_str(), stdout);
    // TerminateProcess does not flush the C runtime's buffers, so the line would be lost without
    // this.
    std::fflush(stdout);
    Append(reportFile, report);
    // At once: the threads that hold locks are not waited for.
    TerminateProcess(GetCurrentProcess(), kWrongThreadExitCode);
  }
#ifndef NDEBUG
  abort();
#endif
}

}  // namespace cef_runtime
