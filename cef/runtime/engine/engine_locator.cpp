#include "runtime/engine/engine_locator.h"

#include <windows.h>

#include <vector>

#include "include/internal/cef_string.h"
#include "runtime/common/log.h"
#include "runtime/engine/wine_paths.h"

namespace cef_runtime {

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

bool WindowsFileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EngineExists(const std::wstring& path) {
  if (!RunningUnderWine() || path.empty() || path[0] != L'/') return WindowsFileExists(path);
  const auto windowsPath = WindowsPathOf(CefString(path).ToString());
  return windowsPath && WindowsFileExists(*windowsPath);
}

std::vector<std::wstring> UsualPaths() {
  if (RunningUnderWine()) {
    return {L"/usr/bin/chromium", L"/usr/bin/chromium-browser", L"/usr/bin/google-chrome-stable",
            L"/usr/bin/google-chrome"};
  }
  const std::wstring programs = Environment(L"ProgramFiles");
  const std::wstring programs86 = Environment(L"ProgramFiles(x86)");
  const std::wstring local = Environment(L"LOCALAPPDATA");
  return {programs + L"\\Google\\Chrome\\Application\\chrome.exe",
          programs86 + L"\\Google\\Chrome\\Application\\chrome.exe",
          local + L"\\Google\\Chrome\\Application\\chrome.exe", local + L"\\Chromium\\Application\\chrome.exe"};
}

}  // namespace

std::optional<std::wstring> LocateEngine() {
  const std::wstring named = Environment(L"BROWSER_HOST_ENGINE");
  if (!named.empty()) {
    if (EngineExists(named)) return named;
    CEF_LOG(kError) << "BROWSER_HOST_ENGINE names " << Utf8(named) << ", which does not exist";
    return std::nullopt;
  }
  for (const auto& path : UsualPaths()) {
    if (EngineExists(path)) return path;
  }
  CEF_LOG(kError) << "no engine found; set BROWSER_HOST_ENGINE to a Chromium executable";
  return std::nullopt;
}

}  // namespace cef_runtime
