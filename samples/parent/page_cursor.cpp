#include "samples/parent/page_cursor.h"

#include <iterator>

HCURSOR PageCursor(int cursorType) {
  // By CEF's cursor type, from 0 (pointer) on: the resize directions, the
  // panning kinds, then the rest; anything newer shows the arrow.
  static const LPCWSTR kCursors[] = {
      IDC_ARROW,    IDC_CROSS,    IDC_HAND,     IDC_IBEAM,        IDC_WAIT,     IDC_HELP,
      IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZENESW, IDC_SIZENWSE,     IDC_SIZENS,   IDC_SIZENWSE,
      IDC_SIZENESW, IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,       IDC_SIZENESW, IDC_SIZENWSE,
      IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEALL,  IDC_SIZEALL,      IDC_SIZEALL,  IDC_SIZEALL,
      IDC_SIZEALL,  IDC_SIZEALL,  IDC_SIZEALL,  IDC_SIZEALL,      IDC_SIZEALL,  IDC_SIZEALL,
      IDC_IBEAM,    IDC_CROSS,    IDC_ARROW,    IDC_ARROW,        IDC_APPSTARTING, IDC_NO,
      IDC_ARROW,    nullptr,      IDC_NO,       IDC_ARROW,        IDC_ARROW,    IDC_HAND,
      IDC_SIZEALL,
  };
  constexpr int kNone = 37;
  if (cursorType == kNone) return nullptr;
  if (cursorType < 0 || cursorType >= static_cast<int>(std::size(kCursors))) return LoadCursorW(nullptr, IDC_ARROW);
  return LoadCursorW(nullptr, kCursors[cursorType]);
}
