#pragma once

// The layer's thread checks (CEF_REQUIRE_UI_THREAD() and its own) in the
// tests, the application's too. A check that trips in the test's own
// process fails the running test at the check's place. In a process the
// test starts (a child mode, the application's host, and what those start
// in turn) it writes the check to a file of the test executable's and
// ends that process with its own exit code; the test that sees the code
// fails, naming the check.

#include <windows.h>

#include <string>

namespace testing_support {

// At the start of a test executable: `inTests` when it runs the tests,
// not a child mode.
void InstallThreadChecks(bool inTests);

// A failure of the running test when `exitCode` is the code of a process
// that a thread check ended, naming the check.
void ExpectNoWrongThread(DWORD exitCode, const std::wstring& program);

}  // namespace testing_support
