#pragma once

#include <string>

namespace cef_runtime {

// Quotes one argument of a Windows command line so that
// CommandLineToArgvW reads it back unchanged.
std::wstring QuoteCommandLineArgument(const std::wstring& argument);

}  // namespace cef_runtime
