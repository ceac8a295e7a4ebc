/*
 * Sets up the process's runtime context, decides which engine a browser goes to, and takes
 * everything down in a fixed order. Start registers the threads, finds the engine executable and
 * adds the first engine; EngineFor later weighs the engines by their browsers and sites, and adds
 * further ones within the bounds. When an engine is given up, its browsers move to the least
 * loaded one left, or the process ends. The engine list is shared between threads under
 * enginesLock_, while placement and its bounds stay on TID_UI.
 */
#include "runtime/context/runtime_context.h"

#include <algorithm>

#include "include/wrapper/cef_helpers.h"
#include "runtime/common/log.h"
#include "runtime/cookies/cookie_account.h"
#include "runtime/engine/engine_locator.h"
#include "runtime/engine/engine_version.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

// Not owning: the unique_ptr that Start returns holds the context, and the destructor sets this
// back to null.
RuntimeContext* g_context = nullptr;

std::string Hyphenated(std::string language) {
  std::replace(language.begin(), language.end(), '_', '-');
  return language;
}

// The locale stands in when no list is set; "de_DE,en" becomes "de-DE,en".
std::string AcceptLanguageOf(const CefSettings& settings) {
  const std::string languages = CefString(&settings.accept_language_list).ToString();
  return Hyphenated(languages.empty() ? CefString(&settings.locale).ToString() : languages);
}

// What the application adds to the engines' command line, asked once.
CefRefPtr<CefCommandLine> EngineSwitchesOf(CefRefPtr<CefApp> app) {
  // Both handlers get the same object, so the second sees what the first added; without an app it
  // stays as created.
  CefRefPtr<CefCommandLine> switches = CefCommandLine::CreateCommandLine();
  if (app) app->OnBeforeCommandLineProcessing(CefString(), switches);
  if (app && app->GetBrowserProcessHandler()) app->GetBrowserProcessHandler()->OnBeforeChildProcessLaunch(switches);
  return switches;
}

}  // namespace

RuntimeContext::RuntimeContext(const CefSettings& settings, CefRefPtr<CefApp> app)
    : settings_(settings),
      app_(app),
      acceptLanguage_(AcceptLanguageOf(settings_)),
      locale_(Hyphenated(CefString(&settings_.locale).ToString())),
      switches_(EngineSwitchesOf(app)),
      bounds_(EngineBounds::From(switches_)),
      render_(app, settings.uncaught_exception_stack_size),
      cookies_(std::make_unique<CookieAccount>(settings_.persist_session_cookies != 0)) {
  const std::string agent = CefString(&settings_.user_agent).ToString();
  // Using up the flag here makes the application's agent win: OnEngineUserAgent then changes
  // nothing.
  if (!agent.empty()) std::call_once(userAgentSet_, [&] { userAgent_ = agent; });
}

RuntimeContext* RuntimeContext::Get() { return g_context; }

std::unique_ptr<RuntimeContext> RuntimeContext::Start(const CefSettings& settings, CefRefPtr<CefApp> app) {
  std::unique_ptr<RuntimeContext> context(new RuntimeContext(settings, app));
  SetThreadRunner(TID_UI, &context->ui_);
  SetThreadRunner(TID_IO, &context->io_);
  SetThreadRunner(TID_RENDERER, &context->renderer_);
  g_context = context.get();
  const auto executable = LocateEngine(CefString(&settings.browser_subprocess_path).ToWString(),
                                       EngineStarter::PreferredKind(context->switches_));
  // Returning null destroys the context, whose destructor also takes back g_context and the thread
  // runners.
  if (!executable) return nullptr;
  context->executable_ = *executable;
  if (!context->AddEngine()) return nullptr;
  CEF_LOG(kInfo) << "up to " << context->bounds_.browsersPerEngine << " browsers per engine, up to "
                 << context->bounds_.engines << " engines";
  return context;
}

std::wstring RuntimeContext::ProfileDirOf(int number) const {
  const std::wstring cachePath = CefString(&settings_.cache_path).ToWString();
  // The first engine keeps the application's folder (its stores and the
  // cookie journal); a further one gets a folder of its own inside it, so
  // that the application's one folder holds every engine's.
  if (number == 1 || cachePath.empty()) return cachePath;
  // With the cache path C:\data, engine 2 gets C:\data\engines\2.
  return cachePath + L"\\engines\\" + std::to_wstring(number);
}

EngineSupervisor* RuntimeContext::AddEngine() {
  CEF_REQUIRE_UI_THREAD();
  int number;
  {
    std::lock_guard<Mutex> hold(enginesLock_);
    number = static_cast<int>(engines_.size()) + 1;
  }
  auto engine = std::make_unique<EngineSupervisor>(*this, number, switches_);
  // A failed Prepare leaves the list as it was, so the next try gets the same number.
  if (!engine->Prepare(executable_, ProfileDirOf(number))) return nullptr;
  EngineSupervisor* added = engine.get();
  {
    std::lock_guard<Mutex> hold(enginesLock_);
    engines_.push_back(std::move(engine));
  }
  if (number > 1) CEF_LOG(kInfo) << "starting engine " << number << " for more browsers";
  added->Start();
  return added;
}

// Needs at least one engine in the list, which holds from a successful Start until the destructor
// clears it.
EngineKind RuntimeContext::KindOfEngine() {
  std::lock_guard<Mutex> hold(enginesLock_);
  return engines_.front()->Kind();
}

// Copies the pointers so that callers can work with the engines without holding the lock.
std::vector<EngineSupervisor*> RuntimeContext::Engines() {
  std::lock_guard<Mutex> hold(enginesLock_);
  std::vector<EngineSupervisor*> engines;
  for (auto& engine : engines_) engines.push_back(engine.get());
  return engines;
}

EngineSupervisor* RuntimeContext::EngineFor(const std::string& url) {
  CEF_REQUIRE_UI_THREAD();
  const std::vector<EngineSupervisor*> engines = Engines();
  const std::string site = SiteOf(url);
  std::vector<EngineLoad> loads;
  for (EngineSupervisor* engine : engines) {
    EngineLoad load;
    // An engine given up still gets its entry, because the index PlaceBrowser returns is used on
    // `engines` too.
    load.usable = !engine->GivenUp();
    for (auto& browser : engine->Browsers()) {
      ++load.browsers;
      if (!site.empty() && SiteOf(browser->LastUrl()) == site) load.hasSite = true;
    }
    loads.push_back(load);
  }
  const int chosen = PlaceBrowser(loads, bounds_);
  if (chosen >= 0) return engines[chosen];
  // Engines given up count here as well: with a bound of 3 and two engines, one of them given up,
  // a single further one can start.
  if (static_cast<int>(engines.size()) < bounds_.engines) {
    if (EngineSupervisor* added = AddEngine()) return added;
    // No folder for a further engine: the others take the browser.
    bounds_.engines = static_cast<int>(engines.size());
    // Runs at most once more: with two engines the bound is now 2, so the second pass cannot try
    // to add.
    return EngineFor(url);
  }
  return nullptr;
}

void RuntimeContext::OnEngineUserAgent(const std::string& engineAgent) {
  std::call_once(userAgentSet_, [&] { userAgent_ = PageUserAgent(engineAgent); });
}

// `engine` must already report GivenUp, or it could be picked as its own heir.
void RuntimeContext::OnEngineGivenUp(EngineSupervisor& engine, const char* why) {
  CEF_REQUIRE_UI_THREAD();
  const auto browsers = engine.Browsers();
  EngineSupervisor* heir = nullptr;
  for (EngineSupervisor* other : Engines()) {
    if (other->GivenUp()) continue;
    // A tie keeps the earlier engine: with 4, 2 and 2 browsers the second one inherits. The bound
    // on browsers per engine is not looked at.
    if (!heir || other->Browsers().size() < heir->Browsers().size()) heir = other;
  }
  if (!heir) GiveUp(why);
  CEF_LOG(kWarning) << "its " << browsers.size() << " browsers go to engine " << heir->Number();
  for (auto& browser : browsers) {
    browser->MoveToEngine(*heir);
    // One that is being started gives them their pages once it is up.
    if (!heir->Restarting()) browser->Reattach();
  }
}

RuntimeContext::~RuntimeContext() {
  const std::vector<EngineSupervisor*> engines = Engines();
  // Every engine is stopped first, so that none is replaced while the browsers close. The journal
  // is written before End, since WriteNow still reads the engines' stores.
  for (EngineSupervisor* engine : engines) engine->Stop();
  CloseBrowsers();
  cookies_->WriteNow();
  for (EngineSupervisor* engine : engines) engine->End();
  // The cookie thread ends first: it may be reading an engine's store.
  cookies_.reset();
  {
    std::lock_guard<Mutex> hold(enginesLock_);
    engines_.clear();
  }
  io_.Stop();
  renderer_.Stop();
  SetThreadRunner(TID_IO, nullptr);
  SetThreadRunner(TID_RENDERER, nullptr);
  SetThreadRunner(TID_UI, nullptr);
  g_context = nullptr;
}

void RuntimeContext::CloseBrowsers() {
  for (auto& browser : browsers_.All()) browser->CloseNow();
}

void RuntimeContext::GiveUp(const char* why) {
  CEF_LOG(kError) << why << "; the process ends (exit code " << kEngineLostExitCode << ")";
  // No destructor runs on this path, so the journal keeps what the last flush wrote.
  TerminateProcess(GetCurrentProcess(), kEngineLostExitCode);
  ExitProcess(kEngineLostExitCode);
}

}  // namespace cef_runtime
