#include <cstdlib>

#include "include/wrapper/cef_helpers.h"
#include "utils/log.h"

void cef_report_wrong_thread(const char* file, int line, const char* expected) {
  WriteLog(L"cef: %hs:%d expected to run on %hs", file, line, expected);
#ifndef NDEBUG
  abort();
#endif
}
