/*
 * Adds up the memory of a process tree from what /proc shows through Wine's drives.
 * ProcessTreePss() first records every listed process with its parent and whether its command line
 * matches, then climbs from each towards the root, and finally sums PssOf() over those with a
 * match on the way.
 */
#include "support/process_tree_memory.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <set>
#include <vector>

#include "runtime/engine/wine_paths.h"
#include "support/process.h"

namespace testing_support {
namespace {

struct UnixProcess {
  int parent = 0;
  bool matches = false;
};

std::string ReadText(const std::wstring& path) {
  const std::vector<unsigned char> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The parent's pid from /proc/<pid>/stat: the field after the state, after
// the parenthesised name (which may hold spaces).
int ParentOf(const std::string& stat) {
  // Searching from the right copes with a name that itself holds a parenthesis. In "12 (a) b) S 7"
  // the scan starts at "S", skips it and reads 7.
  const size_t name = stat.rfind(')');
  int parent = 0;
  if (name == std::string::npos || sscanf(stat.c_str() + name + 2, "%*c %d", &parent) != 1) return 0;
  return parent;
}

// The program's own path: up to the first NUL of the command line.
bool IsWindowsProgram(const std::string& commandLine) {
  const std::string program = commandLine.substr(0, commandLine.find('\0'));
  return program.size() >= 4 && _stricmp(program.c_str() + program.size() - 4, ".exe") == 0;
}

}  // namespace

bool ForEachUnixProcess(const std::function<void(const UnixProcessEntry&)>& visit) {
  const auto proc = cef_runtime::WindowsPathOf("/proc");
  if (!proc) return false;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((*proc + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    if (!iswdigit(entry.cFileName[0])) continue;
    UnixProcessEntry process{_wtoi(entry.cFileName), *proc + L"\\" + entry.cFileName, {}};
    process.commandLine = ReadText(process.dir + L"\\cmdline");
    visit(process);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return true;
}

size_t PssOf(const std::wstring& processDir) {
  const std::string rollup = ReadText(processDir + L"\\smaps_rollup");
  // The newline ties the match to the start of a line, so "SwapPss:" is not taken for it. "Pss: 12
  // kB" then gives 12 * 1024 = 12288 bytes.
  const size_t at = rollup.find("\nPss:");
  unsigned long long kb = 0;
  if (at == std::string::npos || sscanf(rollup.c_str() + at + 5, "%llu", &kb) != 1) return 0;
  return static_cast<size_t>(kb) * 1024;
}

size_t ProcessTreePss(const std::string& text) {
  std::map<int, UnixProcess> processes;
  std::map<int, std::wstring> dirs;
  const bool read = ForEachUnixProcess([&](const UnixProcessEntry& entry) {
    UnixProcess& process = processes[entry.pid];
    process.parent = ParentOf(ReadText(entry.dir + L"\\stat"));
    process.matches = entry.commandLine.find(text) != std::string::npos && !IsWindowsProgram(entry.commandLine);
    dirs[entry.pid] = entry.dir;
  });
  if (!read) return 0;

  // A process is in the tree when it or one of its ancestors matches.
  std::set<int> inTree;
  for (const auto& [pid, process] : processes) {
    // The climb stops at pid 1, at 0 (parent unknown) or at a process that was not listed. If 50
    // matches and 70 has the parent 60, whose parent is 50, then 70 is counted. This needs the
    // full map, since a child may be listed before its parent.
    for (int at = pid; at > 1;) {
      auto it = processes.find(at);
      if (it == processes.end()) break;
      if (it->second.matches) {
        inTree.insert(pid);
        break;
      }
      at = it->second.parent;
    }
  }
  size_t total = 0;
  for (int pid : inTree) total += PssOf(dirs[pid]);
  return total;
}

}  // namespace testing_support
