/*
 * Finds the paths of the running modules and derives from them the names of files that lie beside
 * the executable.
 */
#include "utils/module_path.h"

#include <cwchar>

#include "utils/bounded_text.h"

namespace utils {

bool ModuleFileName(HMODULE module, wchar_t (&path)[MAX_PATH]) {
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  path[MAX_PATH - 1] = L'\0';
  // Only a length of 0 counts as failure; a path cut to the buffer still returns true.
  if (length == 0) path[0] = L'\0';
  return length != 0;
}

HMODULE CurrentModule() {
  HMODULE module = nullptr;
  // The function's own address identifies the module it was linked into. The reference count stays
  // unchanged, so the caller has nothing to release.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&CurrentModule), &module);
  return module;
}

std::wstring PathBesideExecutable(const wchar_t* name) {
  wchar_t exe[MAX_PATH];
  if (!ModuleFileName(nullptr, exe)) return {};
  wchar_t dir[MAX_PATH];
  DirectoryPart(exe, dir);
  return std::wstring(dir) + L"\\" + name;
}

const wchar_t* FileNamePart(const wchar_t* path) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  return slash ? slash + 1 : path;
}

void DirectoryPart(const wchar_t* path, wchar_t (&dir)[MAX_PATH]) {
  CopyBounded(dir, path);
  wchar_t* slash = wcsrchr(dir, L'\\');
  // C:\x\Host.exe becomes C:\x; a path with no backslash gives an empty directory.
  if (slash) *slash = L'\0';
  else dir[0] = L'\0';
}

void LogFilePathFor(const wchar_t* exePath, wchar_t (&logPath)[MAX_PATH]) {
  wchar_t name[MAX_PATH];
  CopyBounded(name, FileNamePart(exePath));
  // The extension is looked for in the file name alone, so a dot in a folder does not count:
  // C:\a.b\Host gives C:\a.b\Host.log.
  if (wchar_t* dot = wcsrchr(name, L'.')) *dot = L'\0';
  AppendBounded(name, L".log");

  DirectoryPart(exePath, logPath);
  AppendBounded(logPath, L"\\");
  AppendBounded(logPath, name);
}

}  // namespace utils
