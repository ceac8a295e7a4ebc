#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/popups/popup_list.h"

namespace cef_runtime {

// How a popup list looks: the font of the element it belongs to, in CSS
// pixels, and the device pixels per view pixel.
struct PopupStyle {
  std::wstring fontFamily;  // the first family of the element's font; empty: the system's
  int fontSize = 13;
  float scale = 1;
  bool checkColumn = false;  // room for check marks before the labels
};

// An opaque BGRA image, rows top first.
struct PopupImage {
  std::vector<uint8_t> bgra;
  int width = 0;
  int height = 0;
};

// Draws popup lists with GDI, as the platform's list boxes look: a thin
// border, the highlighted row in the selection colour, disabled rows
// grey, group headings bold, a scroll bar when not every row is visible.
// Measures in view pixels, paints in device pixels. Any one thread.
class PopupPainter {
 public:
  explicit PopupPainter(const PopupStyle& style);
  ~PopupPainter();
  PopupPainter(const PopupPainter&) = delete;
  PopupPainter& operator=(const PopupPainter&) = delete;

  int RowHeight() const { return rowHeight_; }
  // The widest row with its padding, the scroll bar and the border.
  int Width(const PopupList& list) const;
  int Height(const PopupList& list) const;
  // The row at `y` of the popup (view pixels), -1 over the border.
  int RowAt(const PopupList& list, int y) const;
  PopupImage Paint(const PopupList& list, int width, int height) const;

 private:
  int Device(int viewPixels) const;
  void PaintRow(HDC dc, const PopupList& list, int row, const RECT& box) const;
  void PaintScrollBar(HDC dc, const PopupList& list, int width, int height) const;

  const PopupStyle style_;
  HDC dc_;
  HFONT font_;      // device pixels, for painting
  HFONT boldFont_;
  int rowHeight_ = 0;  // view pixels
};

}  // namespace cef_runtime
