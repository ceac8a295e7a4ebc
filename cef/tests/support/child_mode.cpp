/*
 * Holds the test executable's entry point: registrations made during static initialization fill a
 * map, and main then runs either one mode from it or the tests.
 */
#include "support/child_mode.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "support/crash_report.h"
#include "support/thread_checks.h"

namespace testing_support {
namespace {

// A local static, built on first use, because registrations in other source files may run before
// this file's own globals exist.
std::map<std::wstring, ChildMain>& Modes() {
  static std::map<std::wstring, ChildMain> modes;
  return modes;
}

}  // namespace

ChildModeRegistration::ChildModeRegistration(const wchar_t* name, ChildMain main) { Modes()[name] = main; }

int RunChildOrTests(int argc, char** argv) {
  ReportCrashes();
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::wstring prefix = L"--child=";
  if (wide && count >= 2 && std::wstring(wide[1]).starts_with(prefix)) {
    std::wstring name = std::wstring(wide[1]).substr(prefix.size());
    // Skips the executable and the mode argument.
    std::vector<std::wstring> args(wide + 2, wide + count);
    LocalFree(wide);
    InstallThreadChecks(false);
    auto mode = Modes().find(name);
    if (mode == Modes().end()) {
      std::printf("no child mode %ls\n", name.c_str());
      // Differs from the 1 of a failed CHILD_CHECK.
      return 99;
    }
    return mode->second(args);
  }
  LocalFree(wide);
  InstallThreadChecks(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

int ChildCheckFailed(const char* condition, const char* file, int line) {
  std::printf("child check failed at %s(%d): %s\n", file, line, condition);
  // Output to a pipe is buffered; flushing keeps the line even if the process then ends abruptly.
  std::fflush(stdout);
  return 1;
}

}  // namespace testing_support

int main(int argc, char** argv) { return testing_support::RunChildOrTests(argc, argv); }
