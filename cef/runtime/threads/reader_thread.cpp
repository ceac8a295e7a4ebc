/*
 * Keeps one flag per thread, false until that thread marks itself.
 */
#include "runtime/threads/reader_thread.h"

namespace cef_runtime {

namespace {

thread_local bool t_reader = false;

}  // namespace

void MarkReaderThread() { t_reader = true; }

bool OnReaderThread() { return t_reader; }

}  // namespace cef_runtime
