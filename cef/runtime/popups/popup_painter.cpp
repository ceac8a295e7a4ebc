/*
 * Measures and draws a popup list with GDI into a 32-bit image. Sizes and positions asked for by
 * callers are in view pixels; Device turns them into the pixels of the image by the style's scale.
 * Paint draws the border, the rows in view and, when some rows do not fit, a scroll bar, then
 * copies the pixels out. The methods share one memory device context, so each puts back the object
 * it had selected there.
 */
#include "runtime/popups/popup_painter.h"

#include <algorithm>
#include <cmath>

namespace cef_runtime {

namespace {

// The sizes are view pixels and pass through Device before they are drawn with.
constexpr int kBorder = 1;
constexpr int kPaddingX = 6;
constexpr int kIndent = 12;
constexpr int kCheckColumn = 18;
constexpr int kScrollBarWidth = 12;
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kBorderColor = RGB(118, 118, 118);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kDisabledText = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kSeparator = RGB(215, 215, 215);
constexpr COLORREF kTrack = RGB(240, 240, 240);
constexpr COLORREF kThumb = RGB(192, 192, 192);

HFONT MakeFont(const PopupStyle& style, float scale, bool bold) {
  LOGFONTW font{};
  // A negative height asks GDI for the height of the characters rather than of the whole cell. A
  // size of 13 at scale 1.5 is 19.5, rounded to 20, so -20 is passed.
  font.lfHeight = -std::max(1, static_cast<int>(std::lround(style.fontSize * scale)));
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = ANTIALIASED_QUALITY;
  const std::wstring family = style.fontFamily.empty() ? L"Tahoma" : style.fontFamily;
  // Cuts a family name that is too long for the fixed array and still ends it with a null.
  lstrcpynW(font.lfFaceName, family.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// Uses the stock brush of the device context, whose color can be set, so no brush has to be
// created and deleted for each box.
void Fill(HDC dc, const RECT& box, COLORREF color) {
  SetDCBrushColor(dc, color);
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

PopupPainter::PopupPainter(const PopupStyle& style)
    : style_(style),
      dc_(CreateCompatibleDC(nullptr)),
      font_(MakeFont(style, style.scale, false)),
      boldFont_(MakeFont(style, style.scale, true)) {
  // Rows as tall as the text with some air, measured at view pixels.
  HFONT measure = MakeFont(style, 1, false);
  HGDIOBJ old = SelectObject(dc_, measure);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  // The font must be out of the device context before it can be deleted.
  SelectObject(dc_, old);
  DeleteObject(measure);
  // The text height is compared with the asked font size so that a font with small metrics does
  // not squeeze the rows.
  rowHeight_ = std::max<int>(metrics.tmHeight + 4, style.fontSize + 4);
}

PopupPainter::~PopupPainter() {
  DeleteObject(font_);
  DeleteObject(boldFont_);
  DeleteDC(dc_);
}

// Rounds to the nearest pixel: 19 at scale 1.25 is 23.75 and becomes 24.
int PopupPainter::Device(int viewPixels) const { return static_cast<int>(std::lround(viewPixels * style_.scale)); }

int PopupPainter::Width(const PopupList& list) const {
  int widest = 0;
  for (const PopupRow& row : list.Rows()) {
    // Headings are drawn bold and so must be measured bold, or a long one would come out too wide
    // for the popup.
    HGDIOBJ old = SelectObject(dc_, row.kind == PopupRow::Kind::kGroup ? boldFont_ : font_);
    SIZE size{};
    GetTextExtentPoint32W(dc_, row.label.c_str(), static_cast<int>(row.label.size()), &size);
    SelectObject(dc_, old);
    const int indent = row.indented ? kIndent : 0;
    // The text is measured with the scaled font, then brought back to view pixels and rounded up:
    // 101 at scale 1.5 gives 68, where 67 could cut the label.
    widest = std::max(widest, static_cast<int>(std::ceil(size.cx / style_.scale)) + indent);
  }
  // The scroll bar gets its own room, decided by the same test as in Paint, so that it does not
  // cover the labels. The visible rows must therefore be set before the width is asked for.
  const bool scrolls = list.VisibleRows() < static_cast<int>(list.Rows().size());
  return widest + 2 * kPaddingX + (style_.checkColumn ? kCheckColumn : 0) + (scrolls ? kScrollBarWidth : 0) +
         2 * kBorder;
}

int PopupPainter::Height(const PopupList& list) const {
  const int rows = std::min<int>(list.VisibleRows(), static_cast<int>(list.Rows().size()));
  return rows * rowHeight_ + 2 * kBorder;
}

int PopupPainter::RowAt(const PopupList& list, int y) const {
  // The border belongs to no row. With rows 19 high and row 3 first, y 1 to 19 gives row 3 and y
  // 20 gives row 4.
  if (y < kBorder || y >= Height(list) - kBorder) return -1;
  const int row = list.FirstVisible() + (y - kBorder) / rowHeight_;
  return row < static_cast<int>(list.Rows().size()) ? row : -1;
}

PopupImage PopupPainter::Paint(const PopupList& list, int width, int height) const {
  PopupImage image;
  image.width = Device(width);
  image.height = Device(height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The empty image tells the caller that there is nothing to paint.
  if (!bitmap) return PopupImage();
  HGDIOBJ old = SelectObject(dc_, bitmap);
  const RECT whole{0, 0, image.width, image.height};
  // The border is what remains of this fill once the background is laid over its inside.
  Fill(dc_, whole, kBorderColor);
  const int border = Device(kBorder);
  Fill(dc_, RECT{border, border, image.width - border, image.height - border}, kBackground);
  const bool scrolls = list.VisibleRows() < static_cast<int>(list.Rows().size());
  const int right = image.width - border - (scrolls ? Device(kScrollBarWidth) : 0);
  const int last = std::min<int>(list.FirstVisible() + list.VisibleRows(), static_cast<int>(list.Rows().size()));
  for (int row = list.FirstVisible(); row < last; ++row) {
    // The offset is scaled as a whole, so rounding does not add up: at scale 1.25 with rows 19
    // high, the fourth row starts at 71 (57 * 1.25), not at 3 * 24 = 72.
    const int top = border + Device((row - list.FirstVisible()) * rowHeight_);
    PaintRow(dc_, list, row, RECT{border, top, right, top + Device(rowHeight_)});
  }
  if (scrolls) PaintScrollBar(dc_, list, image.width, image.height);
  // GDI may hold back drawing calls; they must be finished before the pixels are read directly.
  GdiFlush();
  SelectObject(dc_, old);
  // GDI leaves alpha at 0: the popup is opaque.
  const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
  // The pixels belong to the bitmap and go away with it, so they are copied before it is deleted.
  image.bgra.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + bytes);
  for (size_t i = 3; i < bytes; i += 4) image.bgra[i] = 0xFF;
  DeleteObject(bitmap);
  return image;
}

void PopupPainter::PaintRow(HDC dc, const PopupList& list, int row, const RECT& box) const {
  const PopupRow& item = list.Rows()[row];
  if (item.kind == PopupRow::Kind::kSeparator) {
    const int middle = (box.top + box.bottom) / 2;
    Fill(dc, RECT{box.left + Device(kPaddingX), middle, box.right - Device(kPaddingX), middle + Device(1)}, kSeparator);
    return;
  }
  const bool highlighted = row == list.Highlighted();
  // Fills the whole row before the tick and the text, which are drawn over it in the contrasting
  // color.
  if (highlighted) Fill(dc, box, kHighlight);
  const COLORREF color = highlighted ? kHighlightText : (item.enabled ? kText : kDisabledText);
  int left = box.left + Device(kPaddingX);
  if (style_.checkColumn) {
    if (item.checked) {
      // A tick drawn with lines: no font needs to have the glyph.
      HPEN pen = CreatePen(PS_SOLID, std::max(1, Device(2)), color);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      const int middle = (box.top + box.bottom) / 2;
      POINT tick[] = {{left, middle}, {left + Device(3), middle + Device(3)}, {left + Device(9), middle - Device(4)}};
      Polyline(dc, tick, 3);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    // The column is left free for unchecked rows as well, so that all labels line up.
    left += Device(kCheckColumn);
  }
  if (item.indented) left += Device(kIndent);
  HGDIOBJ oldFont = SelectObject(dc, item.kind == PopupRow::Kind::kGroup ? boldFont_ : font_);
  // Without this the text would be drawn on boxes of the background color, over the highlight.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT text{left, box.top, box.right - Device(kPaddingX), box.bottom};
  // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter, and a label
  // too long for its box ends in dots.
  DrawTextW(dc, item.label.c_str(), static_cast<int>(item.label.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
}

void PopupPainter::PaintScrollBar(HDC dc, const PopupList& list, int width, int height) const {
  const int border = Device(kBorder);
  const RECT track{width - border - Device(kScrollBarWidth), border, width - border, height - border};
  Fill(dc, track, kTrack);
  const int rows = static_cast<int>(list.Rows().size());
  const int span = track.bottom - track.top;
  // The thumb takes the share of the track that the visible rows have of all rows, but no less
  // than 8 view pixels: 20 of 40 rows on a track of 380 give 190.
  const int thumbHeight = std::max(Device(8), span * list.VisibleRows() / rows);
  // Spreads the first visible row over the free part of the track: in that example row 10 puts the
  // thumb 95 down and row 20, the last possible, 190, where it meets the end. The max guards the
  // division.
  const int thumbTop = track.top + (span - thumbHeight) * list.FirstVisible() / std::max(1, rows - list.VisibleRows());
  Fill(dc, RECT{track.left + Device(2), thumbTop, track.right - Device(2), thumbTop + thumbHeight}, kThumb);
}

}  // namespace cef_runtime
