/*
 * Sets up the shared state of the render side and hands each new recipe script to the live
 * sessions. Sessions are held weakly, so being listed here does not keep one alive.
 */
#include "runtime/v8/render_side.h"

#include "include/wrapper/cef_helpers.h"
#include "runtime/threads/mutex.h"
#include "runtime/v8/handler_overrides.h"
#include "runtime/v8/script_session.h"

namespace cef_runtime {

// Members initialize in declaration order: handler_ must precede watchesNavigations_, and names_
// must precede recipes_.
RenderSide::RenderSide(CefRefPtr<CefApp> app, int uncaughtExceptionStackSize)
    : handler_(app ? app->GetRenderProcessHandler() : nullptr),
      watchesNavigations_(OverridesBeforeNavigation(handler_)),
      uncaughtStackSize_(uncaughtExceptionStackSize),
      names_(MakeRuntimeNames()),
      recipes_(names_) {}

void RenderSide::AddSession(const std::shared_ptr<ScriptSession>& session) {
  std::lock_guard<Mutex> hold(lock_);
  // Expired entries go on each addition, which keeps the list from growing with every session ever
  // made.
  std::erase_if(sessions_, [](const std::weak_ptr<ScriptSession>& known) { return known.expired(); });
  sessions_.push_back(session);
}

void RenderSide::Publish() {
  CEF_REQUIRE_RENDERER_THREAD();
  // Strong references taken under the lock let Install run without it.
  std::vector<std::shared_ptr<ScriptSession>> live;
  {
    std::lock_guard<Mutex> hold(lock_);
    for (const auto& known : sessions_) {
      if (auto session = known.lock()) live.push_back(session);
    }
  }
  const auto [version, script] = recipes_.CurrentScript();
  for (const auto& session : live) session->Install(version, script);
}

}  // namespace cef_runtime
