/*
 * Puts UTF-16 text on the Windows clipboard and reads it back; a call that opens the clipboard
 * closes it again before returning.
 */
#include "support/clipboard_text.h"

#include <windows.h>

#include <cstring>

namespace cef_tests {

bool PutOnClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The extra wchar_t carries the terminating NUL that CF_UNICODETEXT requires: "ab" takes 6
  // bytes.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  // Once this succeeds the system owns the memory, so it must not be freed here.
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  return put;
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

}  // namespace cef_tests
