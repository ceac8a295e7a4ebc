#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

// True when the process runs under Wine, where the engine is a native
// Linux program.
bool RunningUnderWine();
// Under Wine: the Unix path of a Windows path, and the Windows path
// (through Wine's drives) of a Unix path.
std::optional<std::string> UnixPathOf(const std::wstring& windowsPath);
std::optional<std::wstring> WindowsPathOf(const std::string& unixPath);
// Under Wine: starts `/bin/sh -c script` and lets it run on its own (no
// handle of it is kept); false when it cannot start, with the reason in
// GetLastError.
bool StartUnixShell(const std::wstring& script);

}  // namespace cef_runtime
