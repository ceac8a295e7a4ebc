#include "runtime/context/runtime_context.h"

#include <algorithm>

#include "runtime/browser/browser_impl.h"
#include "runtime/common/log.h"
#include "runtime/cookies/cookie_journal.h"
#include "runtime/engine/engine_locator.h"
#include "runtime/engine/engine_process.h"
#include "runtime/engine/engine_switches.h"
#include "runtime/engine/wine_paths.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kCommandTimeoutMs = 10000;
constexpr DWORD kEndTimeoutMs = 10000;

RuntimeContext* g_context = nullptr;

std::string Hyphenated(std::string language) {
  std::replace(language.begin(), language.end(), '_', '-');
  return language;
}

// The engine calls itself headless in its user agent; pages see the
// browser's ordinary one, as in the framework.
std::string OrdinaryUserAgent(std::string agent) {
  const std::string headless = "HeadlessChrome/";
  const size_t at = agent.find(headless);
  if (at != std::string::npos) agent.replace(at, headless.size(), "Chrome/");
  return agent;
}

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

RuntimeContext::RuntimeContext(const CefSettings& settings, CefRefPtr<CefApp> app)
    : settings_(settings),
      app_(app),
      router_([this](const std::string& method, Json& params) { targets_.OnEvent(method, params); }),
      targets_([this](const std::string& opener, const std::string& target) { return OnPopupAttached(opener, target); },
               [this](const std::string& session) { OnDetached(session); }),
      render_(app, settings.uncaught_exception_stack_size) {
  locale_ = Hyphenated(CefString(&settings_.locale).ToString());
  const std::string languages = CefString(&settings_.accept_language_list).ToString();
  acceptLanguage_ = Hyphenated(languages.empty() ? locale_ : languages);
}

RuntimeContext* RuntimeContext::Get() { return g_context; }

std::unique_ptr<RuntimeContext> RuntimeContext::Start(const CefSettings& settings, CefRefPtr<CefApp> app) {
  std::unique_ptr<RuntimeContext> context(new RuntimeContext(settings, app));
  SetThreadRunner(TID_UI, &context->ui_);
  SetThreadRunner(TID_IO, &context->io_);
  SetThreadRunner(TID_RENDERER, &context->renderer_);
  g_context = context.get();
  if (!context->StartEngine() || !context->ConfigureEngine()) return nullptr;
  return context;
}

bool RuntimeContext::StartEngine() {
  const auto executable = LocateEngine();
  if (!executable || !PrepareProfileDir(CefString(&settings_.cache_path).ToWString(), &profile_)) return false;
  EngineOptions options;
  options.userDataDir = profile_.enginePath;
  options.locale = CefString(locale_).ToWString();
  options.acceptLanguages = CefString(acceptLanguage_).ToWString();
  options.ignoreCertificateErrors = settings_.ignore_certificate_errors != 0;
  // The engine's own lines join the layer's in its log file.
  const std::wstring logFile = LogFilePath();
  options.logging = !logFile.empty();
  options.logLevel = EngineLogLevel(settings_.log_severity);
  options.extra = CefCommandLine::CreateCommandLine();
  if (app_) app_->OnBeforeCommandLineProcessing(CefString(), options.extra);
  if (app_ && app_->GetBrowserProcessHandler()) app_->GetBrowserProcessHandler()->OnBeforeChildProcessLaunch(options.extra);
  EngineLaunch launch{*executable, EngineSwitches(options), profile_.temporary ? profile_.windowsPath : L"",
                      logFile};
  CEF_LOG(kInfo) << "starting the engine " << Utf8(*executable);
  const auto engine = RunningUnderWine() ? LaunchEngineUnderWine(launch) : LaunchEngineOnWindows(launch);
  if (!engine) return false;
  connection_ = std::make_unique<DevToolsConnection>(
      engine->toEngine, engine->fromEngine,
      [this](const std::string& session, const std::string& method, Json& params) {
        router_.Route(session, method, params);
      });
  return true;
}

bool RuntimeContext::ConfigureEngine() {
  const DevToolsReply version = connection_->Call("Browser.getVersion", {}, {}, kStartTimeoutMs);
  if (!version.ok) {
    CEF_LOG(kError) << "the engine did not answer (" << version.error << ")";
    return false;
  }
  CEF_LOG(kInfo) << "the engine answers: " << version.result.value("product", std::string());
  const std::string agent = CefString(&settings_.user_agent).ToString();
  userAgent_ = agent.empty() ? OrdinaryUserAgent(version.result.value("userAgent", std::string())) : agent;
  const Json autoAttach = {{"autoAttach", true},
                           {"waitForDebuggerOnStart", true},
                           {"flatten", true},
                           {"filter", Json::array({{{"type", "page"}}})}};
  if (!connection_->Call("Target.setAutoAttach", autoAttach, {}, kCommandTimeoutMs).ok) return false;
  // The page the engine opened at its start stays open: when the last
  // page of the profile closes, the engine ends the browsing session and
  // drops every session cookie, which the framework keeps while it runs.
  targets_.ForgetUnclaimedTargets();
  cookies_ = std::make_unique<CookieJournal>(*connection_, profile_.temporary ? L"" : profile_.windowsPath,
                                             settings_.persist_session_cookies != 0);
  cookies_->Restore();
  return true;
}

RuntimeContext::~RuntimeContext() {
  if (connection_) {
    CloseBrowsers();
    if (cookies_) cookies_->WriteNow();
    EndEngine();
  }
  io_.Stop();
  renderer_.Stop();
  SetThreadRunner(TID_IO, nullptr);
  SetThreadRunner(TID_RENDERER, nullptr);
  SetThreadRunner(TID_UI, nullptr);
  g_context = nullptr;
  connection_.reset();
  DisposeProfileDir(profile_);
}

void RuntimeContext::CloseBrowsers() {
  for (auto& browser : browsers_.All()) browser->CloseNow();
}

void RuntimeContext::EndEngine() {
  // The engine writes its own stores as it ends.
  connection_->ExpectEnd();
  connection_->Send("Browser.close", {});
  if (!connection_->WaitClosed(kEndTimeoutMs)) {
    CEF_LOG(kWarning) << "the engine did not end on request; closing its pipe";
    connection_->CloseInput();
    connection_->WaitClosed(kEndTimeoutMs);
  }
}

bool RuntimeContext::OnPopupAttached(const std::string& openerId, const std::string& targetId) {
  CefRefPtr<BrowserImpl> opener = browsers_.FindByTarget(openerId);
  if (!opener) return false;
  opener->OnPopupAttached(targetId);
  return true;
}

void RuntimeContext::OnDetached(const std::string& sessionId) {
  CefRefPtr<BrowserImpl> browser = browsers_.FindBySession(sessionId);
  if (browser) PostToThread(TID_UI, [browser] { browser->OnTargetGone(); });
}

}  // namespace cef_runtime
