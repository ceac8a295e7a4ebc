/*
 * Answers where the engine search should look: three folders come from environment variables, one
 * from the running program's own path, and the registered program paths from the registry. Each
 * lookup reads the system afresh and keeps no state. Failure comes back as an empty string, so a
 * caller tests for empty rather than for an error code.
 */
#include "runtime/engine/engine_search_places.h"

#include <windows.h>

namespace cef_runtime {

namespace {

constexpr wchar_t kAppPaths[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  // When the value does not fit, the call returns the size it needs, which is 520 or more here; a
  // missing and an overlong variable therefore both come out empty, never cut short.
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  if (length == 0 || length >= MAX_PATH * 2) return L"";
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring WithoutTrailingBackslash(std::wstring folder) {
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

class SystemPlaces : public EngineSearchPlaces {
 public:
  std::wstring FolderPath(Folder folder) const override {
    switch (folder) {
      case Folder::kProgramFiles:
        return WithoutTrailingBackslash(Environment(L"ProgramFiles"));
      case Folder::kProgramFilesX86:
        return WithoutTrailingBackslash(Environment(L"ProgramFiles(x86)"));
      case Folder::kLocalAppData:
        return WithoutTrailingBackslash(Environment(L"LOCALAPPDATA"));
      case Folder::kExecutable:
        return ExecutableFolder();
    }
    return L"";
  }

  std::wstring AppPath(Hive hive, const std::wstring& executable) const override {
    const HKEY root = hive == Hive::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    const std::wstring key = kAppPaths + executable;
    wchar_t value[MAX_PATH * 2];
    // RegGetValueW takes this size in bytes, not in characters.
    DWORD bytes = sizeof(value);
    // REG_EXPAND_SZ values come expanded, as REG_SZ.
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes) !=
        ERROR_SUCCESS) {
      return L"";
    }
    return value;
  }
};

}  // namespace

const EngineSearchPlaces& SystemSearchPlaces() {
  static const SystemPlaces places;
  return places;
}

}  // namespace cef_runtime
