#pragma once

#include <functional>
#include <string>

#include "include/internal/cef_types_wrappers.h"

namespace cef_runtime {

class AgentFrames;
class BrowserImpl;

// The system's clipboard for what a page copies and pastes. The engine
// keeps a clipboard of its own, which no other program sees, so:
//  - a script of the agent world watches every copy and cut the engine
//    runs (keys, the context menu, the page's execCommand) and reports,
//    once the page's listeners have had the event, what the engine puts on
//    its clipboard: the data the page set when it cancelled the event
//    (nothing when it set none), else the selection; the layer writes that
//    text to the system's clipboard;
//  - before a paste key reaches the page, the system's text is put on the
//    engine's clipboard (a copy of the layer's own in the main frame, which
//    no listener of the page sees), so that the page's paste event and the
//    engine's own paste get what the user copied last, here or elsewhere.
// TID_UI.
class PageClipboard {
 public:
  PageClipboard(BrowserImpl* browser, AgentFrames& frames) : browser_(browser), frames_(frames) {}

  static const char* Script();
  // A key press that the engine takes as Paste: Ctrl+V (with Shift too),
  // Shift+Insert.
  static bool IsPasteKey(const CefKeyEvent& event);

  // The page copied `text` (UTF-8).
  void OnCopied(const std::string& text);
  // Before a paste key, sent once every input event before it has been
  // answered: waits for the copies those events made to be reported, puts
  // the system's text on the engine's clipboard, then runs `done`, once
  // (at the latest after kMostWaitMs, so that a page that answers nothing
  // does not stop the input for ever).
  void BeforePaste(std::function<void()> done);

 private:
  // The system's text onto the engine's clipboard, through the agent
  // context `contextId` of the main frame.
  void Plant(int contextId, std::function<void()> done);

  BrowserImpl* const browser_;
  AgentFrames& frames_;
};

}  // namespace cef_runtime
