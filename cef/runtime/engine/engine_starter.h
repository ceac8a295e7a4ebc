#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "include/cef_app.h"
#include "runtime/engine/profile_dir.h"
#include "runtime/engine/engine_kind.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

// Starts the engine for the framework's settings, at CefInitialize and
// whenever the engine has to be replaced: finds it, frees its profile of
// a stale lock, launches it on the pipe and connects it, and tries again a
// few times when it does not come up. A profile that another running
// engine holds, or one the engine will not start on, gives way to a
// temporary profile for the rest of the run (logged: its cookies are not
// kept).
class EngineStarter {
 public:
  // `switches`: what the application added to the engine's command line.
  EngineStarter(const CefSettings& settings, CefRefPtr<CefCommandLine> switches, const std::string& locale,
                const std::string& acceptLanguage);

  // The application's engine-kind switch among `switches`, or the default:
  // the kind the engine search prefers.
  static EngineKind PreferredKind(const CefRefPtr<CefCommandLine>& switches);
  // The engine's executable (found by LocateEngine) and its profile folder
  // (empty: a temporary one), made; false when it cannot be.
  bool Prepare(const std::wstring& executable, const std::wstring& profileDir);
  // Any thread but the connection's reader. `ready` tells whether a
  // connected engine answers and is set up. False when none came up, or
  // when Stop was called.
  bool Start(DevToolsConnection& connection, const std::function<bool()>& ready);
  // Any thread, once, at the end: ends the attempts of a Start that may be
  // running on another thread, and the engine it is starting (its pipe is
  // closed, so a `ready` waiting for it returns at once). An engine that
  // is already up is left for its owner to end; no Start starts one after.
  void Stop(DevToolsConnection& connection);
  const ProfileDir& Profile() const { return profile_; }
  // Any thread: the kind of the engine found, from its file name and,
  // once it has answered, from its own word (NoteProduct).
  EngineKind Kind() const { return kind_; }
  // The thread that starts the engine: Browser.getVersion's `product`.
  void NoteProduct(const std::string& product);

 private:
  bool Attempt(DevToolsConnection& connection, const std::function<bool()>& ready);
  bool Launch(DevToolsConnection& connection);
  bool Stopped();
  void UseTemporaryProfile(const char* why);

  const CefSettings& settings_;
  const std::string locale_;
  const std::string acceptLanguage_;
  const CefRefPtr<CefCommandLine> extraSwitches_;
  std::wstring executable_;
  // Set by Prepare; a headless shell's answer may correct it (NoteProduct)
  // before any browser is set up on the engine.
  std::atomic<EngineKind> kind_ = EngineKind::kBrowser;
  ProfileDir profile_;
  // Held while an engine is launched and connected, so that Stop never
  // comes between the two: the engine Stop ends is the last one.
  Mutex launchLock_;
  // Guarded by launchLock_: Stop was called; a Start runs.
  bool stopped_ = false;
  bool starting_ = false;
};

}  // namespace cef_runtime
