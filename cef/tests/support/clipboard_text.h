#pragma once

// Text on the system's clipboard, as another program puts it there and
// reads it.

#include <string>

namespace cef_tests {

bool PutOnClipboard(const std::wstring& text);
// Empty when the clipboard holds no text.
std::wstring ClipboardText();

}  // namespace cef_tests
