/*
 * Brings an engine up and connects it, trying up to three times and moving to a temporary profile
 * when the wanted one is held or does not work. Prepare comes before Start, as it fills in the
 * executable, kind and profile that Launch reads. Start runs the attempts on its caller's thread
 * while Stop may come from another; launchLock_ guards the two flags they share. Nothing clears
 * stopped_ once Stop has set it, so every later Start returns false.
 */
#include "runtime/engine/engine_starter.h"

#include "runtime/common/log.h"
#include "runtime/engine/profile_lock.h"
#include "runtime/engine/engine_process.h"
#include "runtime/engine/engine_switches.h"
#include "runtime/engine/wine_paths.h"
#include "runtime/threads/reader_thread.h"

namespace cef_runtime {

namespace {

constexpr int kAttempts = 3;
constexpr DWORD kRetryPauseMs = 300;
// How long the engine of a host that has just ended may take to let go of
// the profile.
constexpr DWORD kLockWaitMs = 5000;

// The default severity counts as informational (0); whatever is not listed, such as errors, gives
// 2.
int EngineLogLevel(cef_log_severity_t severity) {
  switch (severity) {
    case LOGSEVERITY_DEFAULT:
    case LOGSEVERITY_VERBOSE:
    case LOGSEVERITY_INFO:
      return 0;
    case LOGSEVERITY_WARNING:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

EngineStarter::EngineStarter(const CefSettings& settings, CefRefPtr<CefCommandLine> switches,
                             const std::string& locale, const std::string& acceptLanguage)
    : settings_(settings), locale_(locale), acceptLanguage_(acceptLanguage), extraSwitches_(switches) {}

bool EngineStarter::Prepare(const std::wstring& executable, const std::wstring& profileDir) {
  executable_ = executable;
  kind_ = EngineKindOfPath(executable_);
  return PrepareProfileDir(profileDir, &profile_);
}

EngineKind EngineStarter::PreferredKind(const CefRefPtr<CefCommandLine>& switches) {
  if (!switches->HasSwitch(kEngineKindSwitch)) return kDefaultEngineKind;
  const std::string asked = switches->GetSwitchValue(kEngineKindSwitch).ToString();
  const auto kind = ParseEngineKind(asked);
  if (kind) return *kind;
  CEF_LOG(kWarning) << "the switch " << kEngineKindSwitch << "=" << asked
                    << " names no kind of engine (headless-shell, browser); the search prefers the "
                    << EngineKindName(kDefaultEngineKind);
  return kDefaultEngineKind;
}

void EngineStarter::NoteProduct(const std::string& product) {
  const EngineKind answered = EngineKindOfProduct(product, kind_);
  if (answered == kind_) return;
  CEF_LOG(kInfo) << "the engine " << Utf8(executable_) << " is a headless shell (it answers " << product << ")";
  // Later launches read this too: it decides their switches and whether a lock is taken on the
  // engine's behalf.
  kind_ = answered;
}

bool EngineStarter::Start(DevToolsConnection& connection, const std::function<bool()>& ready) {
  REQUIRE_NOT_READER_THREAD();
  {
    std::lock_guard<Mutex> hold(launchLock_);
    if (stopped_) return false;
    starting_ = true;
  }
  const bool started = Attempt(connection, ready);
  std::lock_guard<Mutex> hold(launchLock_);
  starting_ = false;
  // A Stop that arrives after the engine has answered still turns the result into false.
  return started && !stopped_;
}

void EngineStarter::Stop(DevToolsConnection& connection) {
  std::lock_guard<Mutex> hold(launchLock_);
  stopped_ = true;
  if (starting_) connection.CloseInput();
}

bool EngineStarter::Attempt(DevToolsConnection& connection, const std::function<bool()>& ready) {
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    // Attempts 1 and 2 use the wanted profile and attempt 3 a temporary one, unless a busy lock
    // forced the change earlier; the call does nothing when the profile is temporary already.
    if (attempt == kAttempts) UseTemporaryProfile("the engine did not start on it");
    // This can wait for seconds, so it runs before launchLock_ is taken; holding the lock here
    // would make Stop wait as well.
    if (!FreeProfileLock(profile_, kLockWaitMs)) UseTemporaryProfile("another engine is using it");
    bool launched;
    {
      std::lock_guard<Mutex> hold(launchLock_);
      // Checked under the same lock as the launch, so a Stop during the wait above prevents a new
      // engine process.
      if (stopped_) return false;
      launched = Launch(connection);
    }
    // `ready` runs without the lock, since Stop needs it to close the pipe and so end the wait.
    if (launched && ready()) return true;
    if (Stopped()) return false;
    CEF_LOG(kWarning) << "the engine did not come up (attempt " << attempt << " of " << kAttempts << ")";
    Sleep(kRetryPauseMs);
  }
  return false;
}

bool EngineStarter::Stopped() {
  std::lock_guard<Mutex> hold(launchLock_);
  return stopped_;
}

bool EngineStarter::Launch(DevToolsConnection& connection) {
  EngineOptions options;
  options.kind = kind_;
  options.userDataDir = profile_.enginePath;
  options.locale = CefString(locale_).ToWString();
  options.acceptLanguages = CefString(acceptLanguage_).ToWString();
  options.ignoreCertificateErrors = settings_.ignore_certificate_errors != 0;
  // The engine's own lines join the layer's in its log file.
  const std::wstring logFile = LogFilePath();
  options.logging = !logFile.empty();
  options.logLevel = EngineLogLevel(settings_.log_severity);
  options.extra = extraSwitches_;
  // The headless shell has no lock of its own on its profile.
  const std::wstring lock = kind_ == EngineKind::kHeadlessShell ? profile_.windowsPath + L"\\SingletonLock" : L"";
  // Only a temporary folder is handed over for removal; the application's own profile has to
  // outlive the engine.
  EngineLaunch launch{executable_, EngineSwitches(options), profile_.temporary ? profile_.windowsPath : L"", logFile,
                      lock};
  CEF_LOG(kInfo) << "starting the engine " << Utf8(executable_) << " on " << Utf8(profile_.windowsPath);
  const auto engine = RunningUnderWine() ? LaunchEngineUnderWine(launch) : LaunchEngineOnWindows(launch);
  if (!engine) return false;
  connection.Connect(engine->toEngine, engine->fromEngine);
  return true;
}

void EngineStarter::UseTemporaryProfile(const char* why) {
  if (profile_.temporary) return;
  const std::wstring wanted = profile_.windowsPath;
  if (!PrepareProfileDir(L"", &profile_)) return;
  CEF_LOG(kError) << "the profile " << Utf8(wanted) << " cannot be used (" << why
                  << "); this run uses a temporary one, whose cookies are not kept";
}

}  // namespace cef_runtime
