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

}  // namespace testing_support

#define TEST_CHILD_MODE(name)                                                                         \
  static int ChildMain_##name(const std::vector<std::wstring>& args);                                 \
  static ::testing_support::ChildModeRegistration childModeRegistration_##name(L## #name, ChildMain_##name); \
  static int ChildMain_##name([[maybe_unused]] const std::vector<std::wstring>& args)
