#include "support/thread_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/common/wrong_thread.h"
#include "support/process.h"

namespace testing_support {
namespace {

// Any thread: gtest takes failures from every thread for the running test.
void FailRunningTest(const char* file, int line, const char* expected) {
  ADD_FAILURE_AT(file, line) << "wrong thread: expected to run on " << expected;
}

// Where the processes a test executable starts write the checks that
// ended them: one file for the executable, in the temporary folder.
std::wstring ReportFile() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"wrong-thread-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
}

}  // namespace

void InstallThreadChecks(bool inTests) {
  if (!inTests) return;  // a child mode has its test's file
  cef_runtime::SetWrongThreadHandler(FailRunningTest);
  // Inherited by every process started from here on.
  const std::wstring file = ReportFile();
  DeleteFileW(file.c_str());
  SetEnvironmentVariableW(cef_runtime::kWrongThreadExitVariable, file.c_str());
}

void ExpectNoWrongThread(DWORD exitCode, const std::wstring& program) {
  if (exitCode != cef_runtime::kWrongThreadExitCode) return;
  // What the processes ended so far wrote, this one's last.
  const std::wstring file = ReportFile();
  const std::vector<unsigned char> reports = ReadFileBytes(file);
  DeleteFileW(file.c_str());
  ADD_FAILURE() << Narrow(program) << " was ended by a wrong-thread check:\n"
                << std::string(reports.begin(), reports.end());
}

}  // namespace testing_support
