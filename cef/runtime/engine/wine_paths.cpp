/*
 * Reaches Wine's own services from Windows code: exports looked up by name at run time tell
 * whether Wine is there and convert paths both ways, and CreateProcessW starts a Unix shell. Where
 * an export is absent the lookup gives null, so the check is false and the conversions return
 * nullopt.
 */
#include "runtime/engine/wine_paths.h"

#include <windows.h>

#include "runtime/common/command_line_quote.h"

namespace cef_runtime {

namespace {

// Wine's own exports, absent on Windows. Through the generic function
// type, which converts to any other without a cast-function-type warning.
template <typename Fn>
Fn WineExport(const wchar_t* module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(module), name)));
}

}  // namespace

bool RunningUnderWine() {
  return WineExport<const char* (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
}

std::optional<std::string> UnixPathOf(const std::wstring& windowsPath) {
  auto convert = WineExport<char* (*)(LPCWSTR)>(L"kernel32.dll", "wine_get_unix_file_name");
  char* path = convert ? convert(windowsPath.c_str()) : nullptr;
  if (!path) return std::nullopt;
  std::string result(path);
  // Wine allocates the converted path on the process heap and leaves freeing it to the caller, so
  // it is copied first.
  HeapFree(GetProcessHeap(), 0, path);
  return result;
}

std::optional<std::wstring> WindowsPathOf(const std::string& unixPath) {
  auto convert = WineExport<WCHAR* (*)(LPCSTR)>(L"kernel32.dll", "wine_get_dos_file_name");
  WCHAR* path = convert ? convert(unixPath.c_str()) : nullptr;
  if (!path) return std::nullopt;
  std::wstring result(path);
  HeapFree(GetProcessHeap(), 0, path);
  return result;
}

bool StartUnixShell(const std::wstring& script) {
  std::wstring commandLine = L"/bin/sh -c " + QuoteCommandLineArgument(script);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(L"/bin/sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    // Nothing runs between the failure and this return, which keeps GetLastError intact for the
    // caller.
    return false;
  }
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return true;
}

}  // namespace cef_runtime
