#pragma once

#include <sstream>
#include <string>

#include "include/internal/cef_types.h"

// The layer's own diagnostic log, configured as CEF's is: CefInitialize
// hands it CefSettings.log_severity and log_file. Until then, and with
// LOGSEVERITY_DISABLE, nothing is written.
//
//   CEF_LOG(kWarning) << "the engine did not end on request";
//
// writes one line "[pid:tid:MMDD/HHMMSS.mmm:WARNING:file(line)] text" in
// UTF-8; `file` is the source file's path within the tree.

namespace cef_runtime {

enum class LogSeverity { kVerbose = 1, kInfo = 2, kWarning = 3, kError = 4 };

// From `severity` on (CEF's meanings: DEFAULT is INFO, DISABLE is
// nothing), lines are appended to the file at `path`; an empty `path` is
// "debug.log" beside the executable. Any thread.
void ConfigureLog(cef_log_severity_t severity, const std::wstring& path);
// The file lines go to now; empty while the log is off.
std::wstring LogFilePath();
bool LogEnabled(LogSeverity severity);

// One line, written when the object goes.
class LogLine {
 public:
  LogLine(LogSeverity severity, const char* file, int line);
  ~LogLine();
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;
  std::ostream& stream() { return text_; }

 private:
  std::ostringstream text_;
};

// Lets the macro below be an expression whose stream part is never
// evaluated when the severity is off.
struct LogVoidify {
  void operator&(std::ostream&) {}
};

// Wide text (a path, a name) for a line.
std::string Utf8(const std::wstring& text);

}  // namespace cef_runtime

#define CEF_LOG(severity)                                                      \
  !::cef_runtime::LogEnabled(::cef_runtime::LogSeverity::severity)             \
      ? (void)0                                                                \
      : ::cef_runtime::LogVoidify() &                                          \
            ::cef_runtime::LogLine(::cef_runtime::LogSeverity::severity, __FILE__, __LINE__).stream()
