#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

// Text on the system's clipboard, as the framework's context-menu
// commands use it. Any thread that may open the clipboard.
bool WriteClipboardText(const std::wstring& text);
std::optional<std::wstring> ReadClipboardText();
bool ClipboardHasText();
// Line breaks as the system's clipboard holds them (CR LF), and as the
// engine, a Linux program, takes them (LF).
std::wstring SystemLineBreaks(const std::wstring& text);
std::wstring EngineLineBreaks(const std::wstring& text);

}  // namespace cef_runtime
