/*
 * Carries text between the system clipboard and the engine's own. A copy reported by the page goes
 * straight to the system through OnCopied. A paste runs in steps: BeforePaste waits for a round
 * trip through the page, Plant hands the system's text to the agent script, and the caller's
 * callback then lets the paste key go on. Replies hop back to TID_UI before they touch shared
 * state, and a timer bounds the whole wait.
 */
#include "runtime/browser/page_clipboard.h"

#include <memory>

#include "include/internal/cef_string.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/agent_frames.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/browser/page_clipboard_js.h"
#include "runtime/common/log.h"
#include "runtime/common/system_clipboard.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr int64_t kMostWaitMs = 1000;

// Runs the task once, however often it is called. TID_UI.
std::function<void()> Once(std::function<void()> task) {
  // Copies of the returned function share this one task, so the timer and the reply can each hold
  // a copy and only the first call runs it. There is no lock, which is why the calls must stay on
  // TID_UI.
  auto pending = std::make_shared<std::function<void()>>(std::move(task));
  return [pending] {
    if (!*pending) return;
    // Emptied before it runs, so a task that calls the function again from inside finds nothing to
    // do.
    std::function<void()> run = std::move(*pending);
    *pending = nullptr;
    run();
  };
}

}  // namespace

const char* PageClipboard::Script() { return scripts::kPageClipboard; }

bool PageClipboard::IsPasteKey(const CefKeyEvent& event) {
  if (event.type != KEYEVENT_RAWKEYDOWN && event.type != KEYEVENT_KEYDOWN) return false;
  // Other modifier bits, such as caps lock, are masked off. Ctrl+Shift+V passes since Shift is
  // removed before the comparison, Ctrl+Alt+V does not, and Insert needs Shift alone.
  const uint32_t held = event.modifiers & (EVENTFLAG_CONTROL_DOWN | EVENTFLAG_SHIFT_DOWN | EVENTFLAG_ALT_DOWN);
  return (event.windows_key_code == 'V' && (held & ~EVENTFLAG_SHIFT_DOWN) == EVENTFLAG_CONTROL_DOWN) ||
         (event.windows_key_code == VK_INSERT && held == EVENTFLAG_SHIFT_DOWN);
}

void PageClipboard::OnCopied(const std::string& text) {
  CEF_REQUIRE_UI_THREAD();
  if (!WriteClipboardText(SystemLineBreaks(CefString(text).ToWString()))) {
    CEF_LOG(kWarning) << "the page's copy did not reach the system clipboard (another program holds it)";
  }
}

void PageClipboard::BeforePaste(std::function<void()> done) {
  CEF_REQUIRE_UI_THREAD();
  const std::function<void()> finish = Once(std::move(done));
  const int contextId = frames_.ContextOf(browser_->TargetId());
  // Without an agent context in the main frame there is nothing to plant through, so the key goes
  // on at once.
  if (!contextId) return finish();
  PostToThread(TID_UI, finish, kMostWaitMs);
  // A copy's report leaves the page as its event is dispatched, or in a
  // task right after; this answer comes on the same session after a task
  // that follows them.
  CefRefPtr<BrowserImpl> browser = browser_;
  browser_->Send("Runtime.evaluate",
                 {{"expression", "new Promise(settled => setTimeout(settled, 0))"},
                  {"contextId", contextId},
                  {"awaitPromise", true}},
                 [this, browser, contextId, finish](const DevToolsReply&) {
                   PostToThread(TID_UI, [this, browser, contextId, finish] {
                     // The browser may have closed while the reply was on its way; the callback
                     // still runs, but nothing more is sent.
                     if (browser->IsClosed()) return finish();
                     Plant(contextId, finish);
                   });
                 });
}

void PageClipboard::Plant(int contextId, std::function<void()> done) {
  // No text there pastes nothing; a clipboard that another program holds
  // open leaves the engine's as it is.
  std::wstring text;
  if (ClipboardHasText()) {
    const auto read = ReadClipboardText();
    if (!read) return done();
    text = *read;
  }
  browser_->Send("Runtime.callFunctionOn",
                 {{"functionDeclaration", "function(text) { return __cefClipboard.plant(text); }"},
                  {"executionContextId", contextId},
                  {"arguments", Json::array({{{"value", CefString(EngineLineBreaks(text)).ToString()}}})},
                  {"returnByValue", true},
                  {"userGesture", true}},
                 [done](const DevToolsReply& reply) {
                   // A missing value counts as a refusal. The outcome only affects the log: the
                   // callback runs either way, so a failed planting does not hold up the key.
                   if (reply.ok && !reply.result.value("result", Json::object()).value("value", false)) {
                     CEF_LOG(kWarning) << "the engine refused the system clipboard's text for a paste";
                   }
                   PostToThread(TID_UI, done);
                 });
}

}  // namespace cef_runtime
