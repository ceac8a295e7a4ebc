#include "support/thread_checks.h"

#include <gtest/gtest.h>

#include "runtime/common/wrong_thread.h"
#include "support/process.h"

namespace testing_support {
namespace {

// Any thread: gtest takes failures from every thread for the running test.
void FailRunningTest(const char* file, int line, const char* expected) {
  ADD_FAILURE_AT(file, line) << "wrong thread: expected to run on " << expected;
}

}  // namespace

void InstallThreadChecks(bool inTests) {
  // Inherited by every process started from here on.
  SetEnvironmentVariableW(cef_runtime::kWrongThreadExitVariable, L"1");
  if (inTests) cef_runtime::SetWrongThreadHandler(FailRunningTest);
}

void ExpectNoWrongThread(DWORD exitCode, const std::wstring& program, const std::string& output) {
  if (exitCode != cef_runtime::kWrongThreadExitCode) return;
  ADD_FAILURE() << Narrow(program) << " was ended by a wrong-thread check (see its log)"
                << (output.empty() ? "" : ":\n") << output;
}

}  // namespace testing_support
