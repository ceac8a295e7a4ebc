/*
 * Lays out a single popup, paints it through the render handler and steers it with the browser's
 * input. Show places the list and paints it; after that each Take method passes its event to the
 * list, and Handle turns the outcome into a repaint or a close. A non-null owner_ is what marks
 * the popup as shown, so the Take methods hand input back while it is null. Each close goes
 * through Close, which tells the owner whether a row was chosen.
 */
#include "runtime/popups/page_popup.h"

#include <algorithm>

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/page_host.h"

namespace cef_runtime {

namespace {

// As many rows as the platform's lists show before they scroll.
constexpr int kMostVisibleRows = 20;
// Rows the wheel scrolls per notch.
constexpr int kWheelRows = 3;

}  // namespace

void PagePopup::Show(PopupOwner* owner, PopupList list, const PopupStyle& style, const CefRect& anchor,
                     Placement placement) {
  CEF_REQUIRE_UI_THREAD();
  if (owner_) Close(false, 0, 0);
  // The list and the painter must be in place before Layout, which measures the rows with both.
  list_ = std::move(list);
  painter_ = std::make_unique<PopupPainter>(style);
  // Without a place to show it, the new owner still hears of a dismissal, though it never became
  // owner_.
  if (!Layout(anchor, placement)) {
    owner->OnPopupDismissed();
    return;
  }
  owner_ = owner;
  armed_ = false;
  openedOverRow_ = -1;
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  if (!render) return;
  render->OnPopupShow(browser_->Browser(), true);
  render->OnPopupSize(browser_->Browser(), rect_);
  Paint();
}

bool PagePopup::Layout(const CefRect& anchor, Placement placement) {
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  CefRect view;
  if (!render || !render->GetViewRect(browser_->Browser(), view) || view.IsEmpty()) return false;
  const int rows = static_cast<int>(list_.Rows().size());
  const int rowHeight = painter_->RowHeight();
  int x = anchor.x;
  int y = anchor.y;
  int fit = rows;
  if (placement == Placement::kBelow) {
    // Below the element, or above it when more rows fit there.
    const int below = view.height - (anchor.y + anchor.height);
    const int above = anchor.y;
    // The 2 is the border above and below the rows. With rows 19 high, 30 rows and an anchor at y
    // 500 of height 20 in a view 600 high, 80 pixels lie below and 20 * 19 + 2 = 382 are wanted;
    // 500 lie above, so the popup goes up.
    const bool up = below < std::min(rows, kMostVisibleRows) * rowHeight + 2 && above > below;
    fit = std::max(1, (up ? above : below) / rowHeight);
    // The height is taken after this call because it depends on the visible rows. In the example
    // above, 500 / 19 gives 26, the limit of 20 wins, the height is 382 and the top lands at 500 -
    // 382 = 118.
    list_.SetVisibleRows(std::min({rows, kMostVisibleRows, fit}));
    rect_.height = painter_->Height(list_);
    y = up ? anchor.y - rect_.height : anchor.y + anchor.height;
  } else {
    list_.SetVisibleRows(std::min(rows, std::max(1, view.height / rowHeight)));
    rect_.height = painter_->Height(list_);
  }
  // A list below an element is at least as wide as the element; a menu at a point has just the
  // width of its rows.
  rect_.width = std::max(painter_->Width(list_), placement == Placement::kBelow ? anchor.width : 0);
  if (placement == Placement::kAtPoint) {
    // Menus open to the left or upwards when they would leave the view.
    if (x + rect_.width > view.width) x -= rect_.width;
    if (y + rect_.height > view.height) y -= rect_.height;
  }
  // The inner max keeps the upper bound from falling below 0, which clamp does not allow: a popup
  // wider than the view starts at x 0.
  rect_.x = std::clamp(x, 0, std::max(0, view.width - rect_.width));
  rect_.y = std::max(0, y);
  return true;
}

void PagePopup::Update(PopupOwner* owner, PopupList list) {
  CEF_REQUIRE_UI_THREAD();
  if (!ShownFor(owner)) return;
  const int visible = list_.VisibleRows();
  list_ = std::move(list);
  // The number of rows in view is kept, or lowered when the new list is shorter, so the popup does
  // not grow taller than the place Layout found for it.
  list_.SetVisibleRows(std::min<int>(visible, static_cast<int>(list_.Rows().size())));
  const CefRect old = rect_;
  rect_.height = painter_->Height(list_);
  // The width may grow with longer labels but does not shrink while the popup stays open.
  rect_.width = std::max(old.width, painter_->Width(list_));
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  if (!render) return;
  if (rect_ != old) render->OnPopupSize(browser_->Browser(), rect_);
  Paint();
}

void PagePopup::Paint() {
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  if (!render || !painter_) return;
  const PopupImage image = painter_->Paint(list_, rect_.width, rect_.height);
  if (image.bgra.empty()) return;
  // The rectangle is relative to the popup, not the view, and covers the whole image, whose size
  // is in device pixels.
  render->OnPaint(browser_->Browser(), PET_POPUP, {CefRect(0, 0, image.width, image.height)}, image.bgra.data(),
                  image.width, image.height);
}

void PagePopup::Dismiss(PopupOwner* owner) {
  CEF_REQUIRE_UI_THREAD();
  if (owner_ && (!owner || owner == owner_)) Close(false, 0, 0);
}

void PagePopup::Close(bool chosen, int value, uint32_t eventFlags) {
  PopupOwner* owner = owner_;
  // Cleared before the owner is told, so that an owner which opens another popup from its callback
  // does not find this one still shown and close it again.
  owner_ = nullptr;
  rect_ = CefRect();
  if (CefRefPtr<CefRenderHandler> render = browser_->RenderHandler()) render->OnPopupShow(browser_->Browser(), false);
  // What the popup covered is painted again.
  browser_->RepaintView();
  if (chosen) {
    owner->OnPopupChosen(value, eventFlags);
  } else {
    owner->OnPopupDismissed();
  }
}

// Accepting with no row highlighted counts as a dismissal: Choosable refuses -1, which also guards
// the index into the rows.
void PagePopup::Handle(PopupList::Outcome outcome, uint32_t eventFlags) {
  switch (outcome) {
    case PopupList::Outcome::kChanged: Paint(); break;
    case PopupList::Outcome::kAccept:
      if (list_.Choosable(list_.Highlighted())) {
        Close(true, list_.Rows()[list_.Highlighted()].value, eventFlags);
      } else {
        Close(false, 0, 0);
      }
      break;
    case PopupList::Outcome::kCancel: Close(false, 0, 0); break;
    case PopupList::Outcome::kNone: break;
  }
}

bool PagePopup::TakeKey(const CefKeyEvent& event) {
  CEF_REQUIRE_UI_THREAD();
  if (!owner_) return false;
  // Characters feed the search by typing, while key presses move, accept or cancel. A key release
  // does neither but is still taken, so the page does not see it.
  if (event.type == KEYEVENT_CHAR) {
    Handle(list_.Type(static_cast<wchar_t>(event.windows_key_code), GetTickCount64()), event.modifiers);
  } else if (event.type == KEYEVENT_RAWKEYDOWN || event.type == KEYEVENT_KEYDOWN) {
    Handle(list_.Key(event.windows_key_code, (event.modifiers & EVENTFLAG_ALT_DOWN) != 0), event.modifiers);
  }
  return true;
}

bool PagePopup::Contains(const CefMouseEvent& event) const {
  return event.x >= rect_.x && event.x < rect_.x + rect_.width && event.y >= rect_.y &&
         event.y < rect_.y + rect_.height;
}

int PagePopup::RowAt(const CefMouseEvent& event) const {
  return Contains(event) ? painter_->RowAt(list_, event.y - rect_.y) : -1;
}

// The button's kind is not looked at: a press or release of any of them works alike.
bool PagePopup::TakeClick(const CefMouseEvent& event, cef_mouse_button_type_t, bool mouseUp) {
  CEF_REQUIRE_UI_THREAD();
  if (!owner_) return false;
  if (!Contains(event)) {
    // A press elsewhere closes the popup and goes no further; so does the
    // release that follows it.
    if (!mouseUp) Close(false, 0, 0);
    return true;
  }
  const int row = RowAt(event);
  if (!mouseUp) {
    armed_ = true;
    Handle(list_.Hover(row), 0);
  } else if (armed_ && list_.Choosable(row)) {
    Close(true, list_.Rows()[row].value, event.modifiers);
  }
  return true;
}

bool PagePopup::TakeMove(const CefMouseEvent& event, bool mouseLeave) {
  CEF_REQUIRE_UI_THREAD();
  if (!owner_) return false;
  if (mouseLeave) return true;
  const int row = RowAt(event);
  // Here -1 means that no move was seen yet and -2 that the first one was over no row. If the
  // first move is over row 3, further moves there do not arm the popup but one to row 4 does;
  // after -2, any row does.
  if (openedOverRow_ == -1) openedOverRow_ = row >= 0 ? row : -2;
  if (row >= 0 && row != openedOverRow_) armed_ = true;
  Handle(list_.Hover(row), 0);
  return true;
}

bool PagePopup::TakeWheel(const CefMouseEvent& event, int deltaY) {
  CEF_REQUIRE_UI_THREAD();
  if (!owner_) return false;
  if (!Contains(event)) {
    // The page scrolls on; the popup, no longer beside its element, goes.
    Close(false, 0, 0);
    return false;
  }
  // The framework's wheel is Windows': positive turns away from the user.
  const int notches = deltaY / 120 != 0 ? deltaY / 120 : (deltaY > 0 ? 1 : deltaY < 0 ? -1 : 0);
  Handle(list_.Scroll(-notches * kWheelRows), 0);
  return true;
}

}  // namespace cef_runtime
