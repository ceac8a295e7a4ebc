#pragma once

#include <string>

namespace cef_tests {

// How many processes of the machine have `text` in their command line
// (read from /proc through Wine's drives).
int ProcessesMentioning(const std::string& text);

}  // namespace cef_tests
