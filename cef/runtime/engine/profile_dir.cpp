/*
 * Makes the engine's profile folder and, for a temporary one, sees to its removal afterwards.
 * PrepareProfileDir settles the Windows path first, creates the folder, and then derives the form
 * the engine reads; DisposeProfileDir goes by the `temporary` flag set there.
 */
#include "runtime/engine/profile_dir.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>

#include "include/internal/cef_string.h"
#include "runtime/common/log.h"
#include "runtime/engine/wine_paths.h"

namespace cef_runtime {

namespace {

constexpr DWORD kRemovalWaitMs = 5000;

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
  // A path that cannot be resolved, or is too long for the buffer, is used as given.
  return length > 0 && length < MAX_PATH * 4 ? std::wstring(full, length) : path;
}

std::wstring TemporaryPath() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  // The counter keeps two folders of one process apart even within the same tick.
  return std::wstring(temp) + L"cef-profile-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool PrepareProfileDir(const std::wstring& cachePath, ProfileDir* profile) {
  profile->temporary = cachePath.empty();
  profile->windowsPath = profile->temporary ? TemporaryPath() : FullPath(cachePath);
  const int created = SHCreateDirectoryExW(nullptr, profile->windowsPath.c_str(), nullptr);
  if (created != ERROR_SUCCESS && created != ERROR_ALREADY_EXISTS) {
    CEF_LOG(kError) << "cannot create the profile folder " << Utf8(profile->windowsPath) << " (error " << created << ")";
    return false;
  }
  if (!RunningUnderWine()) {
    profile->enginePath = profile->windowsPath;
    return true;
  }
  const auto unixPath = UnixPathOf(profile->windowsPath);
  if (!unixPath) return false;
  profile->enginePath = CefString(*unixPath).ToWString();
  return true;
}

void DisposeProfileDir(const ProfileDir& profile) {
  if (!profile.temporary) return;
  if (!RunningUnderWine()) {
    // pFrom is a list closed by an empty string: the added null ends the path, and the one c_str()
    // supplies ends the list.
    std::wstring from = profile.windowsPath + L'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_NO_UI;
    SHFileOperationW(&operation);
    return;
  }
  // The wait is bounded: after five seconds it returns even if the folder is still there.
  const ULONGLONG deadline = GetTickCount64() + kRemovalWaitMs;
  while (Exists(profile.windowsPath) && GetTickCount64() < deadline) Sleep(20);
}

}  // namespace cef_runtime
