#pragma once

// What a thread check does when it trips (CEF_REQUIRE_UI_THREAD() and the
// layer's own checks, in the application too): an error line in the log,
// then
//   - the handler a test has set, which fails the running test;
//   - else, when the environment variable CEF_WRONG_THREAD_EXIT names a
//     file (a test sets it for the processes it starts), a line on
//     standard output and appended to that file, and the end of the
//     process with kWrongThreadExitCode, which the test that started it
//     sees;
//   - else, in builds without NDEBUG, abort().
// Nothing else: a release build goes on.

namespace cef_runtime {

using WrongThreadHandler = void (*)(const char* file, int line, const char* expected);

inline constexpr wchar_t kWrongThreadExitVariable[] = L"CEF_WRONG_THREAD_EXIT";
// "BAD TID": not a code any program here gives of its own.
inline constexpr unsigned long kWrongThreadExitCode = 0xBAD71D;

// Any thread; null takes the handler away.
void SetWrongThreadHandler(WrongThreadHandler handler);
void ReportWrongThread(const char* file, int line, const char* expected);

}  // namespace cef_runtime
