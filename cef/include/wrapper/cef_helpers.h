#pragma once

#include "include/cef_task.h"

// Reports a framework callback entered on the wrong thread: a log line,
// then what the running test asked for (a failure of the test, or the end
// of the process with a code of its own), or in builds without NDEBUG the
// end of the process.
void cef_report_wrong_thread(const char* file, int line, const char* expected);

#define CEF_REQUIRE_THREAD_(id) \
  ((CefCurrentlyOn(id)) ? (void)0 : cef_report_wrong_thread(__FILE__, __LINE__, #id))
#define CEF_REQUIRE_UI_THREAD() CEF_REQUIRE_THREAD_(TID_UI)
#define CEF_REQUIRE_IO_THREAD() CEF_REQUIRE_THREAD_(TID_IO)
#define CEF_REQUIRE_RENDERER_THREAD() CEF_REQUIRE_THREAD_(TID_RENDERER)
