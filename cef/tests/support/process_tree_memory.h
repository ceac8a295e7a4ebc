#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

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
