#include <cstdlib>

#include "include/wrapper/cef_helpers.h"
#include "runtime/common/log.h"

void cef_report_wrong_thread(const char* file, int line, const char* expected) {
  cef_runtime::LogLine(cef_runtime::LogSeverity::kError, file, line).stream() << "expected to run on " << expected;
#ifndef NDEBUG
  abort();
#endif
}
