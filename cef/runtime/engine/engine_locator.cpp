/*
 * Finds the engine's executable by building an ordered list of candidates and taking the first
 * whose file exists. LocateEngine reads the override and picks the Wine or the Windows search. In
 * both, an override ends the search at once; otherwise the configured path leads the list, the
 * known installs follow, and FirstThere walks it. A place that could not be worked out stays in
 * the list with an empty path, so that the log can say why. Only the Wine search converts its
 * result, to a Unix path.
 */
#include "runtime/engine/engine_locator.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "include/internal/cef_string.h"
#include "runtime/common/log.h"
#include "runtime/engine/wine_paths.h"

namespace cef_runtime {

namespace {

using Folder = EngineSearchPlaces::Folder;
using Hive = EngineSearchPlaces::Hive;

// One place the search looks at. An empty path says why there is nothing
// to look at (`missing`).
struct Candidate {
  std::string place;
  std::wstring path;
  // Filled only when `path` is empty; FirstThere prints it in brackets where the path would stand.
  std::string missing;
};

using Exists = std::function<bool(const std::wstring&)>;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  // When the buffer is too small the call returns the size it needs, not a length, so the upper
  // bound must be checked before `value` is read. The buffer holds 520 characters with the
  // terminator: a value of 519 is returned, a longer one counts as not set, as does an empty one.
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

bool WindowsFileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A folder with the engine's name does not count as the engine.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsUnixPath(const std::wstring& path) { return !path.empty() && path[0] == L'/'; }

// A leading separator is enough, which takes in network paths, paths from the root of the current
// drive and Unix paths. Configured leaves all of these as they are.
bool IsAbsoluteWindowsPath(const std::wstring& path) {
  return (path.size() > 1 && path[1] == L':') || (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

// Under Wine a path may be a Unix one, seen through Wine's drives.
bool WineFileExists(const std::wstring& path) {
  if (!IsUnixPath(path)) return WindowsFileExists(path);
  // The converted path serves only this test; the caller keeps the Unix one. A path with no
  // Windows counterpart counts as missing.
  const auto windowsPath = WindowsPathOf(CefString(path).ToString());
  return windowsPath && WindowsFileExists(*windowsPath);
}

// An App Paths value may be quoted.
std::wstring Unquoted(std::wstring path) {
  // The size check keeps a single quote character from being taken for both the opening and the
  // closing one.
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path.substr(1, path.size() - 2);
  return path;
}

// `folder` decides where to look, while `variable` is only text for the log: with no local
// application data folder the candidate carries "LOCALAPPDATA is not set" and no path.
Candidate InFolder(const EngineSearchPlaces& places, const char* place, Folder folder, const wchar_t* variable,
                   const wchar_t* rest) {
  const std::wstring root = places.FolderPath(folder);
  if (root.empty()) return {place, L"", Utf8(variable) + " is not set"};
  return {place, root + L"\\" + rest, ""};
}

Candidate InRegistry(const EngineSearchPlaces& places, const char* place, Hive hive, const wchar_t* executable) {
  // The quotes go before the emptiness test, so a value of nothing but two quotes is treated like
  // an absent key.
  const std::wstring path = Unquoted(places.AppPath(hive, executable));
  if (path.empty()) return {place, L"", "no App Paths key for " + Utf8(executable)};
  return {place, path, ""};
}

// The configured path, relative to the executable's folder when it is not
// absolute.
Candidate Configured(const std::wstring& configured, const std::wstring& executableFolder) {
  // With the executable in C:\App, "engine2\chrome.exe" becomes "C:\App\engine2\chrome.exe",
  // whatever the current directory is.
  const std::wstring path =
      IsAbsoluteWindowsPath(configured) ? configured : executableFolder + L"\\" + configured;
  return {"browser_subprocess_path", path, ""};
}

std::vector<Candidate> WindowsInstalls(const EngineSearchPlaces& places) {
  const wchar_t* kPf = L"ProgramFiles";
  const wchar_t* kPf86 = L"ProgramFiles(x86)";
  const wchar_t* kLocal = L"LOCALAPPDATA";
  const wchar_t* kChrome = L"Google\\Chrome\\Application\\chrome.exe";
  const wchar_t* kChromium = L"Chromium\\Application\\chrome.exe";
  const wchar_t* kEdge = L"Microsoft\\Edge\\Application\\msedge.exe";
  // The order is the priority, since FirstThere stops at the first file it finds: moving an entry
  // can change which browser runs. All folders and registry keys are read here, before any file is
  // tested.
  return {
      InFolder(places, "the engine folder", Folder::kExecutable, L"the executable's folder", L"engine\\chrome.exe"),
      InFolder(places, "the engine folder", Folder::kExecutable, L"the executable's folder", L"engine\\msedge.exe"),
      InFolder(places, "Chrome (per machine)", Folder::kProgramFiles, kPf, kChrome),
      InFolder(places, "Chrome (per machine, 32-bit)", Folder::kProgramFilesX86, kPf86, kChrome),
      InFolder(places, "Chrome (per user)", Folder::kLocalAppData, kLocal, kChrome),
      InRegistry(places, "Chrome (App Paths, per user)", Hive::kCurrentUser, L"chrome.exe"),
      InRegistry(places, "Chrome (App Paths, per machine)", Hive::kLocalMachine, L"chrome.exe"),
      InFolder(places, "Chromium (per user)", Folder::kLocalAppData, kLocal, kChromium),
      InFolder(places, "Chromium (per machine)", Folder::kProgramFiles, kPf, kChromium),
      InFolder(places, "Microsoft Edge", Folder::kProgramFilesX86, kPf86, kEdge),
      InFolder(places, "Microsoft Edge (64-bit)", Folder::kProgramFiles, kPf, kEdge),
      InRegistry(places, "Microsoft Edge (App Paths, per user)", Hive::kCurrentUser, L"msedge.exe"),
      InRegistry(places, "Microsoft Edge (App Paths, per machine)", Hive::kLocalMachine, L"msedge.exe"),
  };
}

// The preferred kind's installs first, then the other kind's: an engine
// of the other kind is better than none. The headless shell's own program
// comes before its packaged command, a shell script that would stay
// between the launching shell and the engine for as long as it runs.
std::vector<Candidate> LinuxInstalls(EngineKind preferred) {
  const std::vector<Candidate> shells = {
      {"the headless shell", L"/usr/lib/chromium/chromium-headless-shell", ""},
      {"the headless shell", L"/usr/bin/chromium-headless-shell", ""},
  };
  std::vector<Candidate> browsers;
  for (const wchar_t* path :
       {L"/usr/bin/chromium", L"/usr/bin/chromium-browser", L"/usr/bin/google-chrome-stable", L"/usr/bin/google-chrome"}) {
    browsers.push_back({"a Linux install", path, ""});
  }
  // Both kinds are in the list either way; for kBrowser the four browsers come first and the two
  // shells last.
  std::vector<Candidate> installs = preferred == EngineKind::kHeadlessShell ? shells : browsers;
  for (const Candidate& other : preferred == EngineKind::kHeadlessShell ? browsers : shells) installs.push_back(other);
  return installs;
}

// The first candidate that exists; every one before it is logged with
// why it was not taken. `configured` leads the list when it is set: one
// that is missing is a warning, as the application asked for it.
std::optional<std::wstring> FirstThere(const std::vector<Candidate>& candidates, bool configured,
                                       const Exists& exists) {
  std::string lookedAt;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& candidate = candidates[i];
    // A place without a path reads, for example, "Chrome (per user) (LOCALAPPDATA is not set)".
    const std::string where = candidate.place + " " + (candidate.path.empty() ? "(" + candidate.missing + ")"
                                                                              : Utf8(candidate.path));
    if (!candidate.path.empty() && exists(candidate.path)) {
      CEF_LOG(kInfo) << "the engine is " << Utf8(candidate.path) << " (" << candidate.place << ")"
                     << (i + 1 < candidates.size() ? "; the places after it were not looked at" : "");
      return candidate.path;
    }
    // Both searches add the configured path before the installs, so it can only be at index 0. Its
    // path is never empty, which is why the warning prints it without looking at `missing`.
    if (i == 0 && configured) {
      CEF_LOG(kWarning) << "browser_subprocess_path names " << Utf8(candidate.path)
                        << ", which does not exist; the search goes on";
    } else {
      CEF_LOG(kInfo) << "engine search: nothing at " << where;
    }
    // Collected for the error below, so that a failed search names every place in one line.
    lookedAt += (lookedAt.empty() ? "" : ", ") + where;
  }
  CEF_LOG(kError) << "no engine found; set BROWSER_HOST_ENGINE to a Chromium executable (looked at: " << lookedAt
                  << ")";
  return std::nullopt;
}

// What BROWSER_HOST_ENGINE names is the engine, or there is none.
std::optional<std::wstring> Overridden(const std::wstring& override, const Exists& exists) {
  if (!exists(override)) {
    CEF_LOG(kError) << "BROWSER_HOST_ENGINE names " << Utf8(override) << ", which does not exist";
    return std::nullopt;
  }
  CEF_LOG(kInfo) << "the engine is " << Utf8(override) << ", named by BROWSER_HOST_ENGINE; nothing else was looked at";
  return override;
}

// Under Wine the engine is a Linux program started through /bin/sh: a
// Windows path that names one is given as its Unix path.
std::optional<std::wstring> AsUnixPath(const std::optional<std::wstring>& path) {
  // An empty result passes through, so callers can wrap a search without checking it first.
  if (!path || IsUnixPath(*path)) return path;
  const auto unixPath = UnixPathOf(*path);
  // A file that was found but has no Unix path cannot be started through /bin/sh, so it ends as no
  // engine.
  if (!unixPath) return std::nullopt;
  return CefString(*unixPath).ToWString();
}

}  // namespace

std::optional<std::wstring> LocateWineEngine(const std::wstring& override, const std::wstring& configured,
                                             EngineKind preferred, const std::function<bool(const std::wstring&)>& exists) {
  if (!override.empty()) return AsUnixPath(Overridden(override, exists));
  std::vector<Candidate> candidates;
  if (!configured.empty()) {
    candidates.push_back(IsUnixPath(configured) ? Candidate{"browser_subprocess_path", configured, ""}
                                                : Configured(configured, SystemSearchPlaces().FolderPath(
                                                                             Folder::kExecutable)));
  }
  CEF_LOG(kInfo) << "under Wine the engine is a Linux program: the engine folder and the Windows installs are not "
                    "looked at; the search prefers the "
                 << (preferred == EngineKind::kHeadlessShell ? "headless shell" : "full browser");
  for (Candidate& install : LinuxInstalls(preferred)) candidates.push_back(std::move(install));
  // The conversion comes last, so `exists` and the log get the path as it was configured. The
  // Linux installs are Unix paths already and pass unchanged.
  return AsUnixPath(FirstThere(candidates, !configured.empty(), exists));
}

std::optional<std::wstring> LocateWindowsEngine(const std::wstring& override, const std::wstring& configured,
                                                const EngineSearchPlaces& places) {
  if (!override.empty()) return Overridden(override, WindowsFileExists);
  std::vector<Candidate> candidates;
  if (!configured.empty()) candidates.push_back(Configured(configured, places.FolderPath(Folder::kExecutable)));
  for (Candidate& install : WindowsInstalls(places)) candidates.push_back(std::move(install));
  // The flag must match the condition under which the configured path was added: if it were true
  // without that entry, a missing first install would be reported as browser_subprocess_path.
  return FirstThere(candidates, !configured.empty(), WindowsFileExists);
}

std::optional<std::wstring> LocateEngine(const std::wstring& configured, EngineKind preferred) {
  // An empty value here means no override, and the normal search runs.
  const std::wstring override = Environment(L"BROWSER_HOST_ENGINE");
  if (RunningUnderWine()) return LocateWineEngine(override, configured, preferred, WineFileExists);
  return LocateWindowsEngine(override, configured, SystemSearchPlaces());
}

}  // namespace cef_runtime
