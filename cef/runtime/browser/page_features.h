#pragma once

#include <string>

#include "runtime/browser/agent_frames.h"
#include "runtime/browser/page_clipboard.h"
#include "runtime/browser/page_ime.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/popups/context_menu.h"
#include "runtime/popups/page_popup.h"
#include "runtime/popups/select_popup.h"

namespace cef_runtime {

class BrowserImpl;

// What the layer adds to every page beyond the engine's protocol, through
// scripts of the agent world: the lists of <select> elements, context
// menus, the place of an input method's composition and the system's
// clipboard for copies and pastes, with the one popup widget the first two
// share.
class PageFeatures {
 public:
  explicit PageFeatures(BrowserImpl* browser);

  // On TID_UI, as the page is set up (again for a new page of a new
  // engine): the scripts.
  void Install();
  // On the reader thread. True when the event was for these features
  // alone.
  bool OnEvent(const std::string& method, const Json& params);

  // TID_UI.
  PagePopup& Popup() { return popup_; }
  PageIme& Ime() { return ime_; }
  PageClipboard& Clipboard() { return clipboard_; }

 private:
  BrowserImpl* const browser_;
  AgentFrames frames_;
  // TID_UI:
  PagePopup popup_;
  SelectPopup selects_;
  ContextMenu menus_;
  PageIme ime_;
  PageClipboard clipboard_;
};

}  // namespace cef_runtime
