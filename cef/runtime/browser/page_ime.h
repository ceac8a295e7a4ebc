#pragma once

#include <string>
#include <vector>

#include "include/internal/cef_types_wrappers.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

class BrowserImpl;

// A text input method's composition in the focused editable element:
// the browser host's Ime… calls as the engine's Input.imeSetComposition
// and Input.insertText, and the composition's place, which the protocol
// does not tell: a script of the agent world measures each character of
// the composition and reports it, and the render handler hears of it
// (OnImeCompositionRangeChanged). TID_UI.
class PageIme {
 public:
  explicit PageIme(BrowserImpl* browser) : browser_(browser) {}

  static const char* Script();

  void SetComposition(const CefString& text, const CefRange& replacement, const CefRange& selection);
  void CommitText(const CefString& text, const CefRange& replacement);
  void FinishComposingText();
  void CancelComposition();
  // A report of the script, with the view position of its frame.
  void OnReport(const CefPoint& frameOffset, const Json& report);

 private:
  static bool Valid(const CefRange& range) { return range.from != UINT32_MAX && range.to != UINT32_MAX; }

  BrowserImpl* const browser_;
  // The composition as last set; empty when there is none.
  std::string composition_;
};

}  // namespace cef_runtime
