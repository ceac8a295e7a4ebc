/*
 * Looks up the engine's path and kind in the "Engine" section; each call reads the ini again, as
 * nothing is cached here.
 */
#include "utils/engine_settings.h"

#include <windows.h>

namespace {

constexpr DWORD kValueChars = 2048;

std::wstring EngineValue(const wchar_t* key, const std::wstring& iniPath) {
  std::wstring value(kValueChars, L'\0');
  const DWORD length = GetPrivateProfileStringW(L"Engine", key, L"", value.data(), kValueChars, iniPath.c_str());
  // Drops the unused rest of the 2048-character buffer.
  value.resize(length);
  return value;
}

}  // namespace

std::wstring EnginePathSetting(const std::wstring& iniPath) { return EngineValue(L"Path", iniPath); }

std::wstring EngineKindSetting(const std::wstring& iniPath) { return EngineValue(L"Kind", iniPath); }
