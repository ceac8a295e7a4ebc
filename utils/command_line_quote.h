#pragma once

#include <string>

namespace utils {

// Quotes one argument of a Windows command line so that
// CommandLineToArgvW reads it back unchanged.
std::wstring QuoteCommandLineArgument(const std::wstring& argument);

}  // namespace utils
