/*
 * Passes log lines to the debugger, each write using its own stack buffer, so calls share no
 * state.
 */
#include "utils/trace_logger.h"

#include <windows.h>

#include "utils/bounded_text.h"

namespace utils {

int CTraceLogger::Init(int32_t*) {
  SetTextColor();
  return 1;
}

int CTraceLogger::WriteW(const wchar_t* line) {
  wchar_t buffer[kLogLineChars];
  CopyBounded(buffer, line);
  // A line that already fills the buffer leaves no room, and its line end is cut.
  AppendBounded(buffer, L"\n");
  OutputDebugStringW(buffer);
  return 1;
}

int CTraceLogger::WriteA(const char* line) {
  char buffer[kLogLineChars];
  CopyBounded(buffer, line);
  AppendBounded(buffer, "\n");
  OutputDebugStringA(buffer);
  return 1;
}

}  // namespace utils
