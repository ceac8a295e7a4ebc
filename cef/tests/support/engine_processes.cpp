/*
 * Counts processes by walking the numeric folders of /proc and searching their command lines; -1
 * means that /proc could not be reached or listed.
 */
#include "support/engine_processes.h"

#include <windows.h>

#include <cwctype>

#include "runtime/engine/wine_paths.h"
#include "support/process.h"

namespace cef_tests {

int ProcessesMentioning(const std::string& text) {
  const auto proc = cef_runtime::WindowsPathOf("/proc");
  if (!proc) return -1;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((*proc + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  do {
    if (!iswdigit(entry.cFileName[0])) continue;
    auto bytes = testing_support::ReadFileBytes(*proc + L"\\" + entry.cFileName + L"\\cmdline");
    // Linux separates the arguments in cmdline with NULs, so a text that joins two arguments with
    // a space does not match.
    const std::string commandLine(bytes.begin(), bytes.end());
    if (commandLine.find(text) != std::string::npos) ++count;
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return count;
}

}  // namespace cef_tests
