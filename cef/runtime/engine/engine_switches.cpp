#include "runtime/engine/engine_switches.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "runtime/engine/wine_paths.h"

namespace cef_runtime {

namespace {

// Given to both kinds: a headless engine that talks only through the
// pipe. Site isolation is off so that every frame of a page lives in the
// page's own session, as in the framework's single renderer; so is the
// back-forward cache, which the framework does not have (a page that comes
// back loads again). Pages are never throttled as background pages: every
// browser of the host is visible.
const wchar_t* const kCommonSwitches[] = {
    L"--headless",
    L"--remote-debugging-pipe",
    L"--disable-breakpad",
    L"--password-store=basic",
    L"--disable-renderer-backgrounding",
    L"--disable-background-timer-throttling",
    L"--disable-backgrounding-occluded-windows",
    L"--disable-site-isolation-trials",
    L"--disable-features=site-per-process,IsolateOrigins,BackForwardCache,Translate,MediaRouter,OptimizationHints,"
    L"AutofillServerCommunication,CertificateTransparencyComponentUpdater",
    L"--force-color-profile=srgb",
    L"--mute-audio",
};

// The full browser's own layer: no first-run, no request of its own
// (updates, sync, metrics, safe browsing), none of its prompts, popup
// blocker or hang monitor. The headless shell has none of these parts and
// reads none of these switches.
const wchar_t* const kBrowserSwitches[] = {
    L"--no-first-run",
    L"--no-default-browser-check",
    L"--disable-background-networking",
    L"--disable-component-update",
    L"--disable-sync",
    L"--disable-default-apps",
    L"--disable-extensions",
    L"--disable-domain-reliability",
    L"--disable-client-side-phishing-detection",
    L"--metrics-recording-only",
    L"--no-pings",
    L"--disable-popup-blocking",
    L"--disable-prompt-on-repost",
    L"--disable-hang-monitor",
    L"--hide-crash-restore-bubble",
};

// Switches an application may not pass on: they would open a debugging
// port, move the profile or break the transport; and the layer's own.
const std::set<std::wstring> kReservedSwitches = {
    L"remote-debugging-port", L"remote-debugging-address", L"remote-debugging-pipe", L"remote-debugging-io-pipes",
    L"remote-allow-origins",  L"user-data-dir",           L"headless",              L"no-sandbox",
    L"type",                  L"engine-kind",
};

// The engine's sandbox cannot start for the Unix root user; only then is
// it switched off. Windows has no such user.
bool RunningAsRoot() {
  if (!RunningUnderWine()) return false;
  const auto status = WindowsPathOf("/proc/self/status");
  if (!status) return false;
  HANDLE file = CreateFileW(status->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char text[4096];
  DWORD read = 0;
  ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
  CloseHandle(file);
  text[read] = 0;
  const char* uid = strstr(text, "\nUid:");
  return uid && atoi(uid + 5) == 0;
}

}  // namespace

std::vector<std::wstring> EngineSwitches(const EngineOptions& options) {
  std::vector<std::wstring> switches(std::begin(kCommonSwitches), std::end(kCommonSwitches));
  if (options.kind == EngineKind::kBrowser) switches.insert(switches.end(), std::begin(kBrowserSwitches), std::end(kBrowserSwitches));
  switches.push_back(L"--user-data-dir=" + options.userDataDir);
  if (!options.locale.empty()) switches.push_back(L"--lang=" + options.locale);
  if (!options.acceptLanguages.empty()) switches.push_back(L"--accept-lang=" + options.acceptLanguages);
  if (options.ignoreCertificateErrors) switches.push_back(L"--ignore-certificate-errors");
  if (options.logging) {
    switches.push_back(L"--enable-logging=stderr");
    switches.push_back(L"--log-level=" + std::to_wstring(options.logLevel));
  }
  if (RunningAsRoot()) switches.push_back(L"--no-sandbox");
  if (options.extra) {
    CefCommandLine::SwitchMap extra;
    options.extra->GetSwitches(extra);
    for (const auto& [name, value] : extra) {
      if (kReservedSwitches.count(name.ToWString())) continue;
      switches.push_back(L"--" + name.ToWString() + (value.empty() ? L"" : L"=" + value.ToWString()));
    }
  }
  switches.push_back(L"about:blank");
  return switches;
}

}  // namespace cef_runtime
