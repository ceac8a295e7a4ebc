/*
 * Puts four scripts into the page's agent world and carries their reports to the objects that act
 * on them. Reports arrive as binding events on the reader thread, are parsed there and go on as
 * tasks on TID_UI. Select, menu and ime reports first have their frame's offset looked up; a
 * clipboard report has no place and skips that. The tasks hold a reference to the browser beside
 * `this`, so that it outlives them.
 */
#include "runtime/browser/page_features.h"

#include <string>
#include <utility>

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/browser/once_per_world_js.h"
#include "runtime/browser/page_agent.h"
#include "runtime/threads/reader_thread.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

PageFeatures::PageFeatures(BrowserImpl* browser)
    : browser_(browser),
      frames_(browser),
      popup_(browser),
      selects_(browser, popup_),
      menus_(browser, popup_),
      ime_(browser),
      clipboard_(browser, frames_) {}

namespace {

// once_per_world.js called with the feature's name and its script.
std::string OncePerWorld(const std::string& name, const char* script) {
  // For "ime" this gives (script)("ime", () => { ... }); where dump() quotes the name. The line
  // break before the closing brace keeps a line comment ending the script from swallowing it.
  return std::string(scripts::kOncePerWorld) + "(" + Json(name).dump() + ", () => {\n" + script + "\n});";
}

}  // namespace

void PageFeatures::Install() {
  CEF_REQUIRE_UI_THREAD();
  const std::pair<const char*, const char*> scripts[] = {{"select", SelectPopup::Script()},
                                                          {"menu", ContextMenu::Script()},
                                                          {"ime", PageIme::Script()},
                                                          {"clipboard", PageClipboard::Script()}};
  for (const auto& [name, script] : scripts) {
    // runImmediately also runs the script in documents that already exist, not just in those still
    // to come.
    browser_->Send("Page.addScriptToEvaluateOnNewDocument", {{"source", OncePerWorld(name, script)},
                                                             {"worldName", std::string(kAgentWorld)},
                                                             {"runImmediately", true}});
  }
}

bool PageFeatures::OnEvent(const std::string& method, const Json& params) {
  REQUIRE_READER_THREAD();
  // Sees each event before any return below, since FrameOf and OffsetOf rely on what it has
  // learned.
  frames_.OnEvent(method, params);
  CefRefPtr<BrowserImpl> browser = browser_;
  if (method == "Runtime.executionContextDestroyed") {
    const int contextId = params.value("executionContextId", 0);
    PostToThread(TID_UI, [this, browser, contextId] { selects_.OnContextGone(contextId); });
    // False, here and for the cleared contexts, leaves the event to other listeners as well.
    return false;
  }
  if (method == "Runtime.executionContextsCleared") {
    PostToThread(TID_UI, [this, browser] { popup_.Dismiss(); });
    return false;
  }
  if (method != "Runtime.bindingCalled" || params.value("name", std::string()) != kAgentBinding) return false;
  // Parsing without exceptions: a malformed payload is no object, so its kind stays empty and the
  // event is declined below.
  Json report = Json::parse(params.value("payload", std::string()), nullptr, false);
  const std::string kind = report.is_object() ? report.value("kind", std::string()) : std::string();
  if (kind == "clipboard") {
    if (!report["value"].is_string()) return true;
    const std::string text = report["value"].get<std::string>();
    PostToThread(TID_UI, [this, browser, text] {
      if (!browser->IsClosed()) clipboard_.OnCopied(text);
    });
    return true;
  }
  if (kind != "select" && kind != "menu" && kind != "ime") return false;
  const int contextId = params.value("executionContextId", 0);
  const std::string frameId = frames_.FrameOf(contextId);
  // The event counts as taken even when the frame is not found; its report is then dropped.
  frames_.OffsetOf(frameId, [this, browser, contextId, frameId, kind, report](bool found, const CefPoint& offset) {
    if (!found) return;
    PostToThread(TID_UI, [this, browser, contextId, frameId, kind, offset, report] {
      // Checked on TID_UI, as the browser may have closed since the task was posted.
      if (browser->IsClosed()) return;
      const Json& value = report["value"];
      if (kind == "select") {
        selects_.OnReport(contextId, offset, value);
      } else if (kind == "menu") {
        menus_.OnReport(contextId, frameId, offset, value);
      } else {
        ime_.OnReport(offset, value);
      }
    });
  });
  return true;
}

}  // namespace cef_runtime
