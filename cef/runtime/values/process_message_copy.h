#pragma once

#include "include/cef_process_message.h"

namespace cef_runtime {

// A read-only copy of a message made with CefProcessMessage::Create.
CefRefPtr<CefProcessMessage> ReadOnlyCopyOf(CefRefPtr<CefProcessMessage> message);

}  // namespace cef_runtime
