#pragma once

#include <string>

namespace cef_runtime {

// The engine's profile folder: CefSettings.cache_path made absolute (and
// created), or a fresh temporary folder that is removed when the engine
// has ended.
struct ProfileDir {
  std::wstring windowsPath;
  std::wstring enginePath;  // as the engine names it (a Unix path under Wine)
  bool temporary = false;
};

bool PrepareProfileDir(const std::wstring& cachePath, ProfileDir* profile);
// For a temporary folder, once the engine has ended: waits for the
// launching shell to remove it (Wine), or removes it (Windows).
void DisposeProfileDir(const ProfileDir& profile);

}  // namespace cef_runtime
