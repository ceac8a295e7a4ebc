#pragma once

#include <string>

namespace cef_runtime {

// One word of a POSIX shell command, whatever it holds.
std::string ShellQuote(const std::string& text);
std::string ShellQuote(const std::wstring& text);

}  // namespace cef_runtime
