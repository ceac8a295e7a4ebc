#pragma once

#include <memory>

#include "include/internal/cef_types_wrappers.h"
#include "runtime/popups/popup_list.h"
#include "runtime/popups/popup_painter.h"

namespace cef_runtime {

class PageHost;

// Who opened a popup; told what became of it, on TID_UI.
class PopupOwner {
 public:
  virtual void OnPopupChosen(int value, uint32_t eventFlags) = 0;
  virtual void OnPopupDismissed() = 0;

 protected:
  ~PopupOwner() = default;
};

// The one popup widget of a browser (the list of a <select>, a context
// menu), painted as the framework paints its popups: through the render
// handler's OnPopupShow, OnPopupSize and OnPaint(PET_POPUP), in view
// coordinates. While it is shown it takes the browser's input: the
// pointer and the wheel over it, every key; a press outside closes it.
// TID_UI only.
class PagePopup {
 public:
  enum class Placement {
    kBelow,    // under the anchor rectangle, or over it when there is more room there
    kAtPoint,  // at the anchor's top left corner, moved into the view
  };

  explicit PagePopup(PageHost* browser) : browser_(browser) {}

  // Shows `list`, replacing any popup shown (whose owner is told it was
  // dismissed). Nothing is shown while the view has no size.
  void Show(PopupOwner* owner, PopupList list, const PopupStyle& style, const CefRect& anchor, Placement placement);
  // New rows for the popup of `owner`, at the same place.
  void Update(PopupOwner* owner, PopupList list);
  // Closes the popup without a choice: the one of `owner`, or whichever
  // is shown.
  void Dismiss(PopupOwner* owner = nullptr);
  bool ShownFor(const PopupOwner* owner) const { return owner_ && owner_ == owner; }
  const CefRect& Rect() const { return rect_; }
  const PopupList& List() const { return list_; }

  // Input while the popup is shown; true when the popup took it.
  bool TakeKey(const CefKeyEvent& event);
  bool TakeClick(const CefMouseEvent& event, cef_mouse_button_type_t button, bool mouseUp);
  bool TakeMove(const CefMouseEvent& event, bool mouseLeave);
  bool TakeWheel(const CefMouseEvent& event, int deltaY);

 private:
  bool Layout(const CefRect& anchor, Placement placement);
  void Paint();
  void Handle(PopupList::Outcome outcome, uint32_t eventFlags);
  // Hides the popup, then tells the owner: a choice of `value`, or none.
  void Close(bool chosen, int value, uint32_t eventFlags);
  bool Contains(const CefMouseEvent& event) const;
  int RowAt(const CefMouseEvent& event) const;

  PageHost* const browser_;
  PopupOwner* owner_ = nullptr;  // null while no popup is shown
  PopupList list_;
  std::unique_ptr<PopupPainter> painter_;
  CefRect rect_;
  // A press inside, or a move to another row, since the popup opened: a
  // release over a row then chooses it (not the release of the click that
  // opened the popup).
  bool armed_ = false;
  int openedOverRow_ = -1;
};

}  // namespace cef_runtime
