#include "utils/engine_settings.h"

#include <windows.h>

namespace {

constexpr DWORD kValueChars = 2048;

}  // namespace

std::wstring EnginePathSetting(const std::wstring& iniPath) {
  std::wstring value(kValueChars, L'\0');
  const DWORD length = GetPrivateProfileStringW(L"Engine", L"Path", L"", value.data(), kValueChars, iniPath.c_str());
  value.resize(length);
  return value;
}
