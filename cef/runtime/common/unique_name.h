#pragma once

#include <string>

namespace cef_runtime {

// A name for a file or folder in a folder that other processes share
// (/tmp under Wine): the process id, the time, a count of the process's
// own names and 64 random bits. The random part matters where processes
// of separate Wine prefixes meet, whose process ids repeat, and which may
// start in the same millisecond.
std::string UniqueName(const std::string& prefix);

}  // namespace cef_runtime
