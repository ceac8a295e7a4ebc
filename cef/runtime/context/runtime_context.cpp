#include "runtime/context/runtime_context.h"

#include <algorithm>

#include "runtime/browser/browser_impl.h"
#include "runtime/common/log.h"
#include "runtime/cookies/cookie_journal.h"
#include "runtime/engine/download_refusal.h"
#include "runtime/engine/engine_version.h"
#include "runtime/engine/renderer_ends.h"
#include "runtime/engine/unkept_targets.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kCommandTimeoutMs = 10000;
constexpr DWORD kEndTimeoutMs = 10000;
// An engine that ends sooner than this after its start ended early; so
// many early ends in a row and no new engine is started.
constexpr ULONGLONG kEarlyEndMs = 30000;
constexpr int kMostEarlyEnds = 3;

RuntimeContext* g_context = nullptr;

std::string Hyphenated(std::string language) {
  std::replace(language.begin(), language.end(), '_', '-');
  return language;
}

std::string AcceptLanguageOf(const CefSettings& settings) {
  const std::string languages = CefString(&settings.accept_language_list).ToString();
  return Hyphenated(languages.empty() ? CefString(&settings.locale).ToString() : languages);
}

}  // namespace

RuntimeContext::RuntimeContext(const CefSettings& settings, CefRefPtr<CefApp> app)
    : settings_(settings),
      app_(app),
      acceptLanguage_(AcceptLanguageOf(settings_)),
      locale_(Hyphenated(CefString(&settings_.locale).ToString())),
      router_([this](const std::string& method, Json& params) {
        if (method == "Target.targetCrashed") return OnRendererEnded(params);
        if (!DownloadRefusal::OnEvent(method, params)) targets_.OnEvent(method, params);
      }),
      targets_([this](const std::string& opener, const std::string& target,
                      const std::string& session) { OnPopupAttached(opener, target, session); },
               [this](const std::string& session) { OnDetached(session); },
               [this](const Json& attached) { LetRun(connection_, attached); }),
      render_(app, settings.uncaught_exception_stack_size),
      connection_([this](const std::string& session, const std::string& method,
                         Json& params) { router_.Route(session, method, params); },
                  [this](bool expected) { OnEngineEnded(expected); }),
      starter_(settings_, app, locale_, acceptLanguage_),
      cookies_(std::make_unique<CookieJournal>(connection_, gate_, settings_.persist_session_cookies != 0)) {}

RuntimeContext* RuntimeContext::Get() { return g_context; }

std::unique_ptr<RuntimeContext> RuntimeContext::Start(const CefSettings& settings, CefRefPtr<CefApp> app) {
  std::unique_ptr<RuntimeContext> context(new RuntimeContext(settings, app));
  SetThreadRunner(TID_UI, &context->ui_);
  SetThreadRunner(TID_IO, &context->io_);
  SetThreadRunner(TID_RENDERER, &context->renderer_);
  g_context = context.get();
  if (!context->starter_.Prepare()) return nullptr;
  context->startedAt_ = GetTickCount64();
  context->StartEngineOffUi();
  return context;
}

void RuntimeContext::StartEngineOffUi() {
  restarting_ = true;
  if (restarter_.joinable()) restarter_.join();
  restarter_ = std::thread([this] {
    // Counted before the engine starts: its own end shuts the gate after.
    const uint64_t shuts = gate_.Shuts();
    const bool started = StartEngine();
    if (started) {
      TakeCookies();
      gate_.Open(shuts);
    }
    PostToThread(TID_UI, [this, started] { OnEngineStarted(started); });
  });
}

bool RuntimeContext::StartEngine() {
  if (!starter_.Start(connection_, [this] { return ConfigureEngine(); })) return false;
  engineUp_ = true;
  return true;
}

void RuntimeContext::TakeCookies() {
  if (journalRestored_) {
    cookies_->PutBack();
    return;
  }
  // The profile is known now: it may have turned out temporary.
  const ProfileDir& profile = starter_.Profile();
  cookies_->Restore(profile.temporary ? L"" : profile.windowsPath);
  journalRestored_ = true;
}

bool RuntimeContext::ConfigureEngine() {
  const DevToolsReply version = connection_.Call("Browser.getVersion", {}, {}, kStartTimeoutMs);
  if (!version.ok) {
    CEF_LOG(kError) << "the engine did not answer (" << version.error << ")";
    return false;
  }
  const std::string product = version.result.value("product", std::string());
  if (!AcceptEngineVersion(product)) {
    // The same executable would be refused at every further start.
    starter_.Stop(connection_);
    return false;
  }
  starter_.NoteProduct(product);
  const std::string agent = CefString(&settings_.user_agent).ToString();
  userAgent_ = agent.empty() ? PageUserAgent(version.result.value("userAgent", std::string())) : agent;
  // Every target but the engine's own tabs: pages wait until their
  // browser is set up, workers of no page (shared, service) are let run.
  const Json autoAttach = {{"autoAttach", true},
                           {"waitForDebuggerOnStart", true},
                           {"flatten", true},
                           {"filter", Json::array({{{"type", "browser"}, {"exclude", true}},
                                                   {{"type", "tab"}, {"exclude", true}},
                                                   Json::object()})}};
  if (!connection_.Call("Target.setAutoAttach", autoAttach, {}, kCommandTimeoutMs).ok) return false;
  if (!DownloadRefusal::Apply(connection_, kCommandTimeoutMs)) return false;
  WatchRendererEnds(connection_);
  // The page the engine opened at its start stays open: when the last
  // page of the profile closes, the engine ends the browsing session and
  // drops every session cookie, which the framework keeps while it runs.
  targets_.ForgetUnclaimedTargets();
  return true;
}

RuntimeContext::~RuntimeContext() {
  shuttingDown_ = true;
  // An engine still being started ends with its pipe, and the attempts
  // stop; one that is up is ended below.
  starter_.Stop(connection_);
  if (restarter_.joinable()) restarter_.join();
  if (engineUp_) {
    CloseBrowsers();
    cookies_->WriteNow();
    EndEngine();
  }
  io_.Stop();
  renderer_.Stop();
  SetThreadRunner(TID_IO, nullptr);
  SetThreadRunner(TID_RENDERER, nullptr);
  SetThreadRunner(TID_UI, nullptr);
  g_context = nullptr;
  DisposeProfileDir(starter_.Profile());
}

void RuntimeContext::CloseBrowsers() {
  for (auto& browser : browsers_.All()) browser->CloseNow();
}

void RuntimeContext::EndEngine() {
  // The engine writes its own stores as it ends.
  connection_.ExpectEnd();
  connection_.Send("Browser.close", {});
  if (!connection_.WaitClosed(kEndTimeoutMs)) {
    CEF_LOG(kWarning) << "the engine did not end on request; closing its pipe";
    connection_.CloseInput();
    connection_.WaitClosed(kEndTimeoutMs);
  }
}

void RuntimeContext::OnEngineEnded(bool expected) {
  if (expected || shuttingDown_ || !engineUp_.exchange(false)) return;
  gate_.Shut();
  engineLost_ = true;
  PostToThread(TID_UI, [this] { RestartEngine(); });
}

void RuntimeContext::RestartEngine() {
  // An engine that ends while it is being set up is replaced once its
  // start is over (OnEngineStarted).
  if (shuttingDown_ || restarting_) return;
  lostAt_ = GetTickCount64();
  earlyEnds_ = lostAt_ - engineUpAt_ < kEarlyEndMs ? earlyEnds_ + 1 : 0;
  if (earlyEnds_ >= kMostEarlyEnds) GiveUp("the engines keep ending right after their start");
  const auto browsers = browsers_.All();
  CEF_LOG(kWarning) << "starting a new engine for " << browsers.size() << " browsers";
  for (auto& browser : browsers) browser->OnEngineLost();
  StartEngineOffUi();
}

void RuntimeContext::OnEngineStarted(bool started) {
  restarter_.join();
  restarting_ = false;
  if (shuttingDown_) return;
  const bool first = engineUpAt_ == 0;
  if (!started) GiveUp(first ? "the engine could not be started" : "no new engine could be started");
  engineUpAt_ = GetTickCount64();
  if (!engineUp_) {
    // It has ended already; its loss was put off until now.
    RestartEngine();
    return;
  }
  engineLost_ = false;
  for (auto& browser : browsers_.All()) browser->Reattach();
  if (first) {
    CEF_LOG(kInfo) << "the engine runs, " << engineUpAt_ - startedAt_ << " ms after CefInitialize";
  } else {
    CEF_LOG(kWarning) << "a new engine runs; its browsers have new pages " << engineUpAt_ - lostAt_
                      << " ms after the old engine ended";
  }
}

void RuntimeContext::GiveUp(const char* why) {
  CEF_LOG(kError) << why << "; the process ends (exit code " << kEngineLostExitCode << ")";
  TerminateProcess(GetCurrentProcess(), kEngineLostExitCode);
  ExitProcess(kEngineLostExitCode);
}

void RuntimeContext::OnPopupAttached(const std::string& openerId, const std::string& targetId,
                                     const std::string& sessionId) {
  // A frame in a process of its own opens windows as its page does.
  CefRefPtr<BrowserImpl> opener = browsers_.FindByTargetOrFrame(openerId);
  if (!opener) {
    // No browser opened it: it would wait for good, holding its opener's
    // renderer.
    CEF_LOG(kInfo) << "a window opened by a page that no browser shows is closed";
    Dismiss(connection_, targetId, sessionId);
    return;
  }
  opener->OnPopupAttached(targetId, sessionId);
}

void RuntimeContext::OnRendererEnded(const Json& params) {
  CefRefPtr<BrowserImpl> browser = browsers_.FindByTarget(params.value("targetId", std::string()));
  if (browser) browser->OnRendererEnded(params);
}

void RuntimeContext::OnDetached(const std::string& sessionId) {
  CefRefPtr<BrowserImpl> browser = browsers_.FindBySession(sessionId);
  if (browser) PostToThread(TID_UI, [browser] { browser->OnTargetGone(); });
}

}  // namespace cef_runtime
