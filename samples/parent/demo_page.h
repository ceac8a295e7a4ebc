#pragma once

#include <string>

// The demo page that the sample carries, as a data: URL, so that it runs
// without a network.
std::string DemoPageUrl();
