#pragma once

#include <string>

#include "include/internal/cef_types.h"

namespace cef_runtime {

// Chromium's error code of its error text ("net::ERR_CONNECTION_REFUSED"
// is -102); ERR_FAILED for a text it does not know.
cef_errorcode_t NetErrorCode(const std::string& errorText);

}  // namespace cef_runtime
