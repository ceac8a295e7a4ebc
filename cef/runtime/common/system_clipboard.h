#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

// Text on the system's clipboard, as the framework's context-menu
// commands use it. Any thread that may open the clipboard.
bool WriteClipboardText(const std::wstring& text);
std::optional<std::wstring> ReadClipboardText();
bool ClipboardHasText();

}  // namespace cef_runtime
