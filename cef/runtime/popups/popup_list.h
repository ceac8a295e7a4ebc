#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cef_runtime {

// One row of a popup list: an item that can be chosen, the heading of a
// group of items, or a separator.
struct PopupRow {
  enum class Kind { kItem, kGroup, kSeparator };
  Kind kind = Kind::kItem;
  std::wstring label;
  bool enabled = true;
  bool checked = false;   // drawn with a check mark
  bool indented = false;  // an item of a group
  int value = 0;          // what choosing the row gives: an option index, a command id
};

// The rows of a popup list, the highlighted row and the rows scrolled
// into view, and what keys, the wheel and the pointer do to them. Only
// enabled items are ever highlighted. No thread of its own: its owner's.
class PopupList {
 public:
  enum class Outcome { kNone, kChanged, kAccept, kCancel };

  PopupList() = default;
  // `highlighted` is a row index; one that cannot be highlighted leaves
  // none highlighted.
  PopupList(std::vector<PopupRow> rows, int highlighted);

  const std::vector<PopupRow>& Rows() const { return rows_; }
  int Highlighted() const { return highlighted_; }
  int FirstVisible() const { return first_; }
  int VisibleRows() const { return visible_; }
  void SetVisibleRows(int rows);
  bool Choosable(int row) const;

  // A key pressed (its Windows virtual-key code), with Alt held or not.
  Outcome Key(int keyCode, bool alt);
  // A typed character at `nowMs`: the next item whose label starts with
  // what was typed within the last second.
  Outcome Type(wchar_t character, uint64_t nowMs);
  // The pointer over `row` (-1: over none).
  Outcome Hover(int row);
  // The wheel: `rows` down (negative: up).
  Outcome Scroll(int rows);

 private:
  // The nearest choosable row from `from` in `step` direction, `from`
  // included; -1 when there is none.
  int Nearest(int from, int step) const;
  // The same, or else the nearest the other way.
  int NearestEither(int from, int step) const;
  Outcome MoveTo(int row);
  void Reveal(int row);
  int LastFirst() const;

  std::vector<PopupRow> rows_;
  int highlighted_ = -1;
  int first_ = 0;
  int visible_ = 1;
  std::wstring typed_;
  uint64_t typedAt_ = 0;
};

}  // namespace cef_runtime
