#include "runtime/context/engine_supervisor.h"

#include "runtime/threads/reader_thread.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/cookies/cookie_account.h"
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
// many early ends in a row and it is given up.
constexpr ULONGLONG kEarlyEndMs = 30000;
constexpr int kMostEarlyEnds = 3;

}  // namespace

EngineSupervisor::EngineSupervisor(RuntimeContext& context, int number, CefRefPtr<CefCommandLine> switches)
    : context_(context),
      number_(number),
      router_([this](const std::string& method, Json& params) { OnEvent(method, params); }),
      targets_([this](const std::string& opener, const std::string& target,
                      const std::string& session) { OnPopupAttached(opener, target, session); },
               [this](const std::string& session) { OnDetached(session); },
               [this](const Json& attached) { LetRun(connection_, attached); }),
      connection_([this](const std::string& session, const std::string& method,
                         Json& params) { router_.Route(session, method, params); },
                  [this](bool expected) { OnEnded(expected); }),
      starter_(context.Settings(), switches, context.Locale(), context.AcceptLanguage()) {}

EngineSupervisor::~EngineSupervisor() {
  Stop();
  DisposeProfileDir(starter_.Profile());
}

bool EngineSupervisor::Prepare(const std::wstring& executable, const std::wstring& profileDir) {
  CEF_REQUIRE_UI_THREAD();
  return starter_.Prepare(executable, profileDir);
}

std::vector<CefRefPtr<PlacedBrowser>> EngineSupervisor::Browsers() {
  CEF_REQUIRE_UI_THREAD();
  std::vector<CefRefPtr<PlacedBrowser>> own;
  for (auto& browser : context_.Browsers().All()) {
    if (&browser->Engine() == this) own.push_back(browser);
  }
  return own;
}

void EngineSupervisor::Start() {
  CEF_REQUIRE_UI_THREAD();
  startedAt_ = GetTickCount64();
  StartOffUi();
}

void EngineSupervisor::StartOffUi() {
  restarting_ = true;
  if (restarter_.joinable()) restarter_.join();
  restarter_ = std::thread([this] {
    const bool started = starter_.Start(connection_, [this] { return Configure(); });
    if (started) {
      up_ = true;
      // The first engine's profile holds the account's journal.
      const ProfileDir& profile = starter_.Profile();
      context_.Cookies().Join(connection_, number_ == 1 && !profile.temporary ? profile.windowsPath : L"");
    }
    PostToThread(TID_UI, [this, started] { OnStarted(started); });
  });
}

bool EngineSupervisor::Configure() {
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
  context_.OnEngineUserAgent(version.result.value("userAgent", std::string()));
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

void EngineSupervisor::Stop() {
  CEF_REQUIRE_UI_THREAD();
  shuttingDown_ = true;
  // An engine still being started ends with its pipe, and the attempts
  // stop; one that is up is ended by End.
  starter_.Stop(connection_);
  if (restarter_.joinable()) restarter_.join();
}

void EngineSupervisor::End() {
  CEF_REQUIRE_UI_THREAD();
  if (!up_) return;
  // The engine writes its own stores as it ends.
  connection_.ExpectEnd();
  connection_.Send("Browser.close", {});
  if (!connection_.WaitClosed(kEndTimeoutMs)) {
    CEF_LOG(kWarning) << "engine " << number_ << " did not end on request; closing its pipe";
    connection_.CloseInput();
    connection_.WaitClosed(kEndTimeoutMs);
  }
}

void EngineSupervisor::OnEnded(bool expected) {
  REQUIRE_READER_THREAD();
  if (expected || shuttingDown_ || !up_.exchange(false)) return;
  lost_ = true;
  context_.Cookies().Leave(connection_);
  PostToThread(TID_UI, [this] { Restart(); });
}

void EngineSupervisor::Restart() {
  CEF_REQUIRE_UI_THREAD();
  // An engine that ends while it is being set up is replaced once its
  // start is over (OnStarted).
  if (shuttingDown_ || restarting_ || givenUp_) return;
  lostAt_ = GetTickCount64();
  earlyEnds_ = lostAt_ - upAt_ < kEarlyEndMs ? earlyEnds_ + 1 : 0;
  const auto browsers = Browsers();
  for (auto& browser : browsers) browser->OnEngineLost();
  if (earlyEnds_ >= kMostEarlyEnds) return GiveUp("the engines keep ending right after their start");
  CEF_LOG(kWarning) << "engine " << number_ << " ended; starting a new one for its " << browsers.size()
                    << " browsers";
  StartOffUi();
}

void EngineSupervisor::OnStarted(bool started) {
  CEF_REQUIRE_UI_THREAD();
  restarter_.join();
  restarting_ = false;
  if (shuttingDown_) return;
  const bool first = upAt_ == 0;
  if (!started) return GiveUp(first ? "the engine could not be started" : "no new engine could be started");
  upAt_ = GetTickCount64();
  if (!up_) {
    // It has ended already; its loss was put off until now.
    Restart();
    return;
  }
  lost_ = false;
  for (auto& browser : Browsers()) browser->Reattach();
  if (first) {
    CEF_LOG(kInfo) << "engine " << number_ << " runs, " << upAt_ - startedAt_ << " ms after it was asked for";
  } else {
    CEF_LOG(kWarning) << "a new engine runs; the browsers of engine " << number_ << " have new pages "
                      << upAt_ - lostAt_ << " ms after the old one ended";
  }
}

void EngineSupervisor::GiveUp(const char* why) {
  CEF_REQUIRE_UI_THREAD();
  givenUp_ = true;
  lost_ = true;
  CEF_LOG(kError) << "engine " << number_ << " is given up: " << why;
  context_.OnEngineGivenUp(*this, why);
}

void EngineSupervisor::OnEvent(const std::string& method, Json& params) {
  REQUIRE_READER_THREAD();
  if (method == "Target.targetCrashed") {
    CefRefPtr<PlacedBrowser> browser = context_.Browsers().FindByTarget(params.value("targetId", std::string()));
    if (browser) browser->OnRendererEnded(params);
    return;
  }
  if (!DownloadRefusal::OnEvent(method, params)) targets_.OnEvent(method, params);
}

void EngineSupervisor::OnPopupAttached(const std::string& openerId, const std::string& targetId,
                                       const std::string& sessionId) {
  REQUIRE_READER_THREAD();
  // A frame in a process of its own opens windows as its page does.
  CefRefPtr<PlacedBrowser> opener = context_.Browsers().FindByTargetOrFrame(openerId);
  if (!opener || &opener->Engine() != this) {
    // No browser opened it: it would wait for good, holding its opener's
    // renderer.
    CEF_LOG(kInfo) << "a window opened by a page that no browser shows is closed";
    Dismiss(connection_, targetId, sessionId);
    return;
  }
  opener->OnPopupAttached(targetId, sessionId);
}

void EngineSupervisor::OnDetached(const std::string& sessionId) {
  REQUIRE_READER_THREAD();
  CefRefPtr<PlacedBrowser> browser = context_.Browsers().FindBySession(sessionId);
  if (browser && &browser->Engine() == this) PostToThread(TID_UI, [browser] { browser->OnTargetGone(); });
}

}  // namespace cef_runtime
