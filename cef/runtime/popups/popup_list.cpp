/*
 * Holds the state of a popup list and changes it in answer to keys, typed text, the pointer and
 * the wheel, without drawing anything. Moves of the highlight end in MoveTo, which scrolls the row
 * into view and reports kChanged so that the caller repaints. Scroll moves the view alone and
 * leaves the highlight, which may then be out of sight. kAccept and kCancel change nothing here;
 * the caller acts on them.
 */
#include "runtime/popups/popup_list.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace cef_runtime {

namespace {

// Typed characters further apart than this start a new search.
constexpr uint64_t kTypeAheadMs = 1000;

bool StartsWith(const std::wstring& label, const std::wstring& prefix) {
  if (label.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::towlower(label[i]) != std::towlower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

PopupList::PopupList(std::vector<PopupRow> rows, int highlighted) : rows_(std::move(rows)) {
  highlighted_ = Choosable(highlighted) ? highlighted : -1;
  SetVisibleRows(static_cast<int>(rows_.size()));
}

void PopupList::SetVisibleRows(int rows) {
  // At least 1 even for an empty list, so that paging and scrolling have a size to work with.
  visible_ = std::max(1, rows);
  // A taller view can leave the old first row too far down: with 30 rows and 20 visible, the last
  // allowed one is 10.
  first_ = std::clamp(first_, 0, LastFirst());
  if (highlighted_ >= 0) Reveal(highlighted_);
}

bool PopupList::Choosable(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].kind == PopupRow::Kind::kItem &&
         rows_[row].enabled;
}

int PopupList::Nearest(int from, int step) const {
  // The bounds check comes first, so a start outside the list, such as -1 or the row count, simply
  // finds nothing.
  for (int row = from; row >= 0 && row < static_cast<int>(rows_.size()); row += step) {
    if (Choosable(row)) return row;
  }
  return -1;
}

int PopupList::NearestEither(int from, int step) const {
  const int row = Nearest(from, step);
  return row >= 0 ? row : Nearest(from, -step);
}

int PopupList::LastFirst() const { return std::max(0, static_cast<int>(rows_.size()) - visible_); }

void PopupList::Reveal(int row) {
  if (row < first_) first_ = row;
  // Scrolls just far enough: with 5 rows visible from row 0, revealing row 7 makes row 3 the
  // first, and rows 3 to 7 show.
  if (row >= first_ + visible_) first_ = row - visible_ + 1;
  first_ = std::clamp(first_, 0, LastFirst());
}

PopupList::Outcome PopupList::MoveTo(int row) {
  if (row < 0 || row == highlighted_) return Outcome::kNone;
  highlighted_ = row;
  Reveal(row);
  return Outcome::kChanged;
}

PopupList::Outcome PopupList::Key(int keyCode, bool alt) {
  const int count = static_cast<int>(rows_.size());
  // One row less than the view, so that a row of the old page stays in sight as a landmark.
  const int page = std::max(1, visible_ - 1);
  switch (keyCode) {
    case VK_ESCAPE: return Outcome::kCancel;
    case VK_RETURN:
    case VK_TAB:
    case VK_F4: return Outcome::kAccept;
    case VK_UP:
      if (alt) return Outcome::kAccept;
      // With nothing highlighted, Up starts from the last row; Down, below, gets row 0 from -1 +
      // 1.
      return MoveTo(highlighted_ < 0 ? Nearest(count - 1, -1) : Nearest(highlighted_ - 1, -1));
    case VK_DOWN:
      if (alt) return Outcome::kAccept;
      return MoveTo(Nearest(highlighted_ + 1, 1));
    case VK_PRIOR: return MoveTo(NearestEither(std::max(0, highlighted_ - page), -1));
    // With 22 rows, 20 visible and row 5 highlighted, 5 + 19 is cut to row 21. If that row cannot
    // be chosen, the search turns back upwards.
    case VK_NEXT: return MoveTo(NearestEither(std::min(count - 1, std::max(highlighted_, 0) + page), 1));
    case VK_HOME: return MoveTo(Nearest(0, 1));
    case VK_END: return MoveTo(Nearest(count - 1, -1));
    default: return Outcome::kNone;
  }
}

PopupList::Outcome PopupList::Type(wchar_t character, uint64_t nowMs) {
  // Control characters, such as those of Backspace, Enter and Escape, are not part of a search.
  if (character < L' ') return Outcome::kNone;
  if (nowMs - typedAt_ > kTypeAheadMs) typed_.clear();
  typedAt_ = nowMs;
  typed_ += character;
  // The same letter again and again walks through the items that start
  // with it.
  const bool repeated = std::all_of(typed_.begin(), typed_.end(),
                                    [&](wchar_t c) { return std::towlower(c) == std::towlower(typed_[0]); });
  const std::wstring prefix = repeated ? typed_.substr(0, 1) : typed_;
  const int count = static_cast<int>(rows_.size());
  if (count == 0) return Outcome::kNone;
  // A new letter searches from the next item; a longer prefix may keep
  // the highlighted one.
  const int start = repeated ? highlighted_ + 1 : std::max(highlighted_, 0);
  for (int i = 0; i < count; ++i) {
    // The remainder wraps the search past the end, so each row is tried once, the highlighted one
    // last when a letter is repeated.
    const int row = (start + i) % count;
    if (Choosable(row) && StartsWith(rows_[row].label, prefix)) return MoveTo(row);
  }
  return Outcome::kNone;
}

PopupList::Outcome PopupList::Hover(int row) { return Choosable(row) ? MoveTo(row) : Outcome::kNone; }

PopupList::Outcome PopupList::Scroll(int rows) {
  const int first = std::clamp(first_ + rows, 0, LastFirst());
  if (first == first_) return Outcome::kNone;
  first_ = first;
  return Outcome::kChanged;
}

}  // namespace cef_runtime
