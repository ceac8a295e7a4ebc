#pragma once

// Cross-process tests start a copy of their own test executable in a child
// mode: "<exe> --child=<name> [args...]" runs the registered function
// instead of the tests, and its result is the process exit code.

#include <string>
#include <vector>

namespace testing_support {

using ChildMain = int (*)(const std::vector<std::wstring>& args);

struct ChildModeRegistration {
  ChildModeRegistration(const wchar_t* name, ChildMain main);
};

// Runs a child mode when the command line names one, else the tests.
int RunChildOrTests(int argc, char** argv);

// What CHILD_CHECK does when its condition is false: writes the condition
// and where it is on standard output (which the test that started the
// child shows) and gives the exit code of a failed child mode, 1.
int ChildCheckFailed(const char* condition, const char* file, int line);

}  // namespace testing_support

// In a child mode: ends it with exit code 1, naming the failed condition on
// standard output, unless `condition` holds.
#define CHILD_CHECK(...)                                                                        \
  do {                                                                                          \
    if (!(__VA_ARGS__)) return ::testing_support::ChildCheckFailed(#__VA_ARGS__, __FILE__, __LINE__); \
  } while (false)

#define TEST_CHILD_MODE(name)                                                                         \
  static int ChildMain_##name(const std::vector<std::wstring>& args);                                 \
  static ::testing_support::ChildModeRegistration childModeRegistration_##name(L## #name, ChildMain_##name); \
  static int ChildMain_##name([[maybe_unused]] const std::vector<std::wstring>& args)
