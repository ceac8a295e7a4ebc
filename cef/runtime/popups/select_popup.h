#pragma once

#include <string>

#include "runtime/engine/protocol_types.h"
#include "runtime/popups/page_popup.h"

namespace cef_runtime {

class PageHost;

// The list of a <select> element, shown by the layer as the framework
// shows it: the engine draws its own list outside the page (its
// screencast never has it, and the pointer cannot reach it), so a script
// of the agent world keeps the engine's list from opening (the mouse
// press and the keys that would open it) and reports the element's place,
// options and selection instead. The list is then a PagePopup; a choice
// sets the select's value and fires its input and change events once.
// Only single-line selects: list boxes (multiple, size > 1) and selects
// with base-select appearance are the page's own. TID_UI unless said.
class SelectPopup : public PopupOwner {
 public:
  SelectPopup(PageHost* browser, PagePopup& popup) : browser_(browser), popup_(popup) {}

  static const char* Script();
  // A report of the script in agent context `contextId`, with the view
  // position of that context's frame.
  void OnReport(int contextId, const CefPoint& frameOffset, const Json& report);
  // A document has gone (its frame navigated, its context ended).
  void OnContextGone(int contextId);

  // PopupOwner methods:
  void OnPopupChosen(int value, uint32_t eventFlags) override;
  void OnPopupDismissed() override;

 private:
  // Calls the script's `method` (choose, dismiss) in the select's context.
  void CallScript(const char* method, Json arguments);

  PageHost* const browser_;
  PagePopup& popup_;
  int contextId_ = 0;  // where the open list's select is
  int selectId_ = 0;   // the script's number of that opening
};

}  // namespace cef_runtime
