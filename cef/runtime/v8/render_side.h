#pragma once

#include <memory>
#include <vector>

#include "include/cef_app.h"
#include "runtime/threads/mutex.h"
#include "runtime/v8/page_runtime.h"
#include "runtime/v8/recipe_book.h"
#include "runtime/v8/script_inbox.h"

namespace cef_runtime {

class ScriptSession;

// What the render side of the process shares, from CefInitialize to
// CefShutdown: the application's render-process handler, the page
// runtime's names, the recipes and the sessions that take them, and the
// inbox of TID_RENDERER. Any thread unless a method says otherwise.
class RenderSide {
 public:
  RenderSide(CefRefPtr<CefApp> app, int uncaughtExceptionStackSize);

  // Null when the application has no render side: pages then get no
  // runtime at all.
  CefRefPtr<CefRenderProcessHandler> Handler() const { return handler_; }
  // Whether pages' own navigations wait for OnBeforeNavigation.
  bool WatchesNavigations() const { return watchesNavigations_; }
  int UncaughtExceptionStackSize() const { return uncaughtStackSize_; }
  const RuntimeNames& Names() const { return names_; }
  ScriptInbox& Inbox() { return inbox_; }
  RecipeBook& Recipes() { return recipes_; }

  void AddSession(const std::shared_ptr<ScriptSession>& session);
  // On TID_RENDERER, after a new recipe: every live session installs it.
  void Publish();

 private:
  const CefRefPtr<CefRenderProcessHandler> handler_;
  const bool watchesNavigations_;
  const int uncaughtStackSize_;
  const RuntimeNames names_;
  ScriptInbox inbox_;
  RecipeBook recipes_;
  Mutex lock_;  // guards sessions_
  std::vector<std::weak_ptr<ScriptSession>> sessions_;
};

}  // namespace cef_runtime
