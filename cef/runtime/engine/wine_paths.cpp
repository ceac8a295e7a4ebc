#include "runtime/engine/wine_paths.h"

#include <windows.h>

namespace cef_runtime {

namespace {

template <class Function>
Function WineExport(const wchar_t* module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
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

}  // namespace cef_runtime
