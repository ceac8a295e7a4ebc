/*
 * Decides under Wine whether a lasting profile can be used, and clears a lock left on it by an
 * engine that is gone. FreeProfileLock starts a Unix shell script that examines the lock and
 * writes one word to a file in /tmp; ReadResult polls for that file and deletes it after reading.
 */
#include "runtime/engine/profile_lock.h"

#include <windows.h>

#include <string>
#include <vector>

#include "include/internal/cef_string.h"
#include "runtime/common/log.h"
#include "runtime/common/shell_quote.h"
#include "runtime/common/unique_name.h"
#include "runtime/engine/wine_paths.h"

namespace cef_runtime {

namespace {

// How long the shell may take beyond the wait itself.
constexpr DWORD kShellMarginMs = 10000;

std::string FreshResultPath() { return UniqueName("/tmp/cef-lock-"); }

// Writes "free" or "busy" to `result`. The lock names "<host>-<pid>"; the
// engine that holds it has "--user-data-dir=<profile>" in its command line.
std::string CheckScript(const std::string& profile, const std::string& result, DWORD waitMs) {
  const std::string p = ShellQuote(profile);
  const std::string r = ShellQuote(result);
  // The owner "my-pc-812" splits at its last dash into host "my-pc" and pid 812. Another host
  // means busy at once, as its processes cannot be looked up here; a pid that is no number, or
  // whose process does not run on this profile, means free. A live owner is checked again every
  // 0.1 s, so 5000 ms gives 50 tries. The final rename shows the reader the file only once its
  // word is complete.
  return "lock=" + p + "/SingletonLock; tries=" + std::to_string(waitMs / 100) +
         "; state=free; while [ -L \"$lock\" ]; do"
         " owner=$(readlink \"$lock\"); pid=${owner##*-};"
         " if [ \"${owner%-*}\" != \"$(hostname)\" ]; then state=busy; break; fi;"
         " case \"$pid\" in ''|*[!0-9]*) break;; esac;"
         " tr '\\000' '\\n' 2>/dev/null < /proc/$pid/cmdline | grep -qxF -- --user-data-dir=" + p + " || break;"
         " if [ $tries -le 0 ]; then state=busy; break; fi; tries=$((tries-1)); sleep 0.1;"
         " done;"
         " [ $state = free ] && rm -f \"$lock\" " + p + "/SingletonSocket " + p + "/SingletonCookie;"
         " echo $state > " + r + ".new && mv " + r + ".new " + r;
}

std::string ReadResult(const std::wstring& path, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < deadline) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      char text[16] = {};
      DWORD read = 0;
      ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
      CloseHandle(file);
      DeleteFileW(path.c_str());
      return std::string(text, read);
    }
    Sleep(20);
  }
  return {};
}

}  // namespace

bool FreeProfileLock(const ProfileDir& profile, DWORD waitMs) {
  if (profile.temporary || !RunningUnderWine()) return true;
  const std::string result = FreshResultPath();
  const auto resultPath = WindowsPathOf(result);
  if (!resultPath || !StartUnixShell(CefString(CheckScript(CefString(profile.enginePath).ToString(), result, waitMs)).ToWString())) {
    // A check that cannot be started counts as free, so the launch goes ahead.
    return true;
  }
  const std::string state = ReadResult(*resultPath, waitMs + kShellMarginMs);
  // The word arrives with echo's line break, hence the prefix test.
  if (state.starts_with("busy")) return false;
  if (state.empty()) CEF_LOG(kWarning) << "the profile's lock could not be looked at";
  return true;
}

}  // namespace cef_runtime
