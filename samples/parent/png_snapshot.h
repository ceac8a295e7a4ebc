#pragma once

#include <string>

#include "samples/parent/options.h"

// The parent without a user: shows `url` in one browser, answers the page's
// script calls, presses the button the demo page names, writes what the
// pixel memory holds to `options.out` once the page has settled, and quits
// the host. The exit code: 0 when the PNG was written.
int RunPngSnapshot(const Options& options, const std::string& url);
