#include "runtime/common/system_clipboard.h"

#include <windows.h>

#include <cstring>

namespace cef_runtime {

namespace {

// The clipboard's owner while this thread writes to it: opened without a
// window, EmptyClipboard leaves the clipboard with no owner and Windows
// then refuses SetClipboardData. One message-only window per thread that
// uses the clipboard, made on its first use; it goes with the thread.
HWND OwnerWindow() {
  static const ATOM windowClass = [] {
    WNDCLASSEXW description = {};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = L"CefClipboardOwner";
    return RegisterClassExW(&description);
  }();
  thread_local const HWND window =
      CreateWindowExW(0, MAKEINTATOM(windowClass), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                      GetModuleHandleW(nullptr), nullptr);
  return window;
}

// Opened for the lifetime of one object; another program may hold it.
class OpenClipboardScope {
 public:
  OpenClipboardScope() : open_(OpenClipboard(OwnerWindow()) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  bool Open() const { return open_; }

 private:
  const bool open_;
};

}  // namespace

bool WriteClipboardText(const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  OpenClipboardScope clipboard;
  // The clipboard owns the memory once SetClipboardData took it.
  if (!clipboard.Open() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
    GlobalFree(memory);
    return false;
  }
  return true;
}

std::optional<std::wstring> ReadClipboardText() {
  OpenClipboardScope clipboard;
  if (!clipboard.Open()) return std::nullopt;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  if (!text) return std::nullopt;
  std::wstring copy(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
  GlobalUnlock(data);
  return copy;
}

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

std::wstring SystemLineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

std::wstring EngineLineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') out += text[i];
  }
  return out;
}

}  // namespace cef_runtime
