/*
 * Passes the thread macros' report on to the runtime.
 */
#include "include/wrapper/cef_helpers.h"
#include "runtime/common/wrong_thread.h"

void cef_report_wrong_thread(const char* file, int line, const char* expected) {
  cef_runtime::ReportWrongThread(file, line, expected);
}
