/*
 * Wraps text in single quotes; a quote inside closes them, adds an escaped one and reopens them:
 * it's becomes 'it'\''s'.
 */
#include "runtime/common/shell_quote.h"

#include "include/internal/cef_string.h"

namespace cef_runtime {

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellQuote(const std::wstring& text) { return ShellQuote(CefString(text).ToString()); }

}  // namespace cef_runtime
