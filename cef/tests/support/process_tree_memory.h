#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testing_support {

// One Unix process as /proc shows it through Wine's drives: its pid, its
// folder there and its command line (arguments separated by NULs).
struct UnixProcessEntry {
  int pid = 0;
  std::wstring dir;
  std::string commandLine;
};

// Calls `visit` for every Unix process; false when /proc cannot be read.
bool ForEachUnixProcess(const std::function<void(const UnixProcessEntry&)>& visit);

// The proportional set size of one of them, in bytes; 0 when unknown.
size_t PssOf(const std::wstring& processDir);

// The proportional set size (a shared page counted by the share of each
// process that maps it), in bytes, of the Unix processes whose command
// line holds `text` and of every process below them, read from /proc
// through Wine's drives. Windows programs (a command line naming an .exe)
// are left out: the text finds an engine by its profile folder, which the
// host that started it may name too. 0 when /proc cannot be read.
//
// The engine's launcher leaves it to init (its parent is 1), so the tree
// is found from the profile that the engine's processes name, not from the
// program that started it.
size_t ProcessTreePss(const std::string& text);

}  // namespace testing_support
