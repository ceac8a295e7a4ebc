#include "runtime/browser/page_clipboard.h"

#include <memory>

#include "include/internal/cef_string.h"
#include "runtime/browser/agent_frames.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/common/log.h"
#include "runtime/common/system_clipboard.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr int64_t kMostWaitMs = 1000;

// Runs in the agent world of every frame, before any script of the page.
//
// What the engine puts on its clipboard is known only once the page's
// listeners have had the event, and the event's data can be read only while
// it is dispatched. So the first listener of all (capture, at the window)
// adds one of its own at the end of every node's listeners on the event's
// path: each reads what the engine would copy so far, and the one at the
// window, the last of the path, reports it. A page that stops the
// propagation still runs the listener on the node where it stopped; the
// report then follows the dispatch.
//
// `planting` is set while the layer puts the system's text on the engine's
// clipboard: that copy (and its beforecopy) is stopped before any listener
// of the page.
const char kScript[] = R"js((() => {
  if (globalThis.__cefClipboard) return;
  const report = text => { try { __cefRuntimeReport(JSON.stringify({kind: 'clipboard', value: text})); } catch (e) {} };
  const focused = () => {
    let el = document.activeElement;
    while (el && el.shadowRoot && el.shadowRoot.activeElement) el = el.shadowRoot.activeElement;
    return el;
  };
  // What the engine copies when the page lets it: the selection as text;
  // a cut only where it can delete it, nothing from a password field.
  const selection = cut => {
    const el = focused();
    if (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) {
      if (el.type === 'password') return null;
      if (el.selectionStart !== null) {
        return cut && (el.readOnly || el.disabled) ? null : el.value.substring(el.selectionStart, el.selectionEnd);
      }
    }
    const s = getSelection();
    const node = s.anchorNode;
    const at = node && (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement);
    return cut && !(at && at.isContentEditable) ? null : String(s);
  };
  let planting = null, planted = false;
  const plant = e => {
    if (planting === null) return;
    e.stopImmediatePropagation();
    if (e.type !== 'copy') return;
    e.clipboardData.setData('text/plain', planting);
    e.preventDefault();
    planted = true;
  };
  addEventListener('beforecopy', plant, true);
  addEventListener('copy', plant, true);
  const watch = e => {
    if (!e.isTrusted || planting !== null) return;
    let text = null, prevented = false, reported = false;
    const look = () => {
      prevented = e.defaultPrevented;
      const data = e.clipboardData;
      text = !prevented ? selection(e.type === 'cut')
           : data && data.types.includes('text/plain') ? data.getData('text/plain') : null;
    };
    const listeners = e.composedPath().map(node => {
      const listener = event => {
        if (event !== e) return;
        look();
        if (node === window) done();
      };
      node.addEventListener(e.type, listener);
      return [node, listener];
    });
    const done = () => {
      if (reported) return;
      reported = true;
      for (const [node, listener] of listeners) node.removeEventListener(e.type, listener);
      // Cancelled after the last look: what the page set is not known.
      if (e.defaultPrevented !== prevented) text = null;
      if (text !== null && (text !== '' || prevented)) report(text);
    };
    look();
    setTimeout(done, 0);
  };
  addEventListener('copy', watch, true);
  addEventListener('cut', watch, true);
  globalThis.__cefClipboard = {
    plant(text) {
      planting = text;
      planted = false;
      try { document.execCommand('copy'); } finally { planting = null; }
      return planted;
    },
  };
})();)js";

// Runs the task once, however often it is called. TID_UI.
std::function<void()> Once(std::function<void()> task) {
  auto pending = std::make_shared<std::function<void()>>(std::move(task));
  return [pending] {
    if (!*pending) return;
    std::function<void()> run = std::move(*pending);
    *pending = nullptr;
    run();
  };
}

}  // namespace

const char* PageClipboard::Script() { return kScript; }

bool PageClipboard::IsPasteKey(const CefKeyEvent& event) {
  if (event.type != KEYEVENT_RAWKEYDOWN && event.type != KEYEVENT_KEYDOWN) return false;
  const uint32_t held = event.modifiers & (EVENTFLAG_CONTROL_DOWN | EVENTFLAG_SHIFT_DOWN | EVENTFLAG_ALT_DOWN);
  return (event.windows_key_code == 'V' && (held & ~EVENTFLAG_SHIFT_DOWN) == EVENTFLAG_CONTROL_DOWN) ||
         (event.windows_key_code == VK_INSERT && held == EVENTFLAG_SHIFT_DOWN);
}

std::wstring PageClipboard::SystemLineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

std::wstring PageClipboard::EngineLineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') out += text[i];
  }
  return out;
}

void PageClipboard::OnCopied(const std::string& text) {
  if (!WriteClipboardText(SystemLineBreaks(CefString(text).ToWString()))) {
    CEF_LOG(kWarning) << "the page's copy did not reach the system clipboard (another program holds it)";
  }
}

void PageClipboard::BeforePaste(std::function<void()> done) {
  const std::function<void()> finish = Once(std::move(done));
  const int contextId = frames_.ContextOf(browser_->TargetId());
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
                   if (reply.ok && !reply.result.value("result", Json::object()).value("value", false)) {
                     CEF_LOG(kWarning) << "the engine refused the system clipboard's text for a paste";
                   }
                   PostToThread(TID_UI, done);
                 });
}

}  // namespace cef_runtime
