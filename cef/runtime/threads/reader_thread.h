#pragma once

#include "include/wrapper/cef_helpers.h"

// The reading threads of the engines' DevTools connections: each marks
// itself as it starts, so that the code that must run on one (events,
// replies, the targets' bookkeeping) can check it cheaply, and code that
// must never block one can check that too.

namespace cef_runtime {

// On a reader thread, before it delivers anything.
void MarkReaderThread();
bool OnReaderThread();

}  // namespace cef_runtime

#define REQUIRE_READER_THREAD() \
  (::cef_runtime::OnReaderThread() ? (void)0 : cef_report_wrong_thread(__FILE__, __LINE__, "the reader thread"))
#define REQUIRE_NOT_READER_THREAD()                                                    \
  (!::cef_runtime::OnReaderThread() ? (void)0                                          \
                                    : cef_report_wrong_thread(__FILE__, __LINE__, "a thread other than the reader"))
