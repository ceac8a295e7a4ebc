#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

// The oldest engine whose protocol the layer needs all of: the
// `Page.frameStartedNavigating` event (schemes the engine does not load),
// and `--headless` starting the browser itself rather than a separate
// headless shell without the developer tools' front end. Everything else
// the layer uses (flat sessions, auto-attach filters, `runImmediately`
// new-document scripts, the browser's cookie store) is older.
constexpr int kOldestEngineVersion = 132;

// The major version of Browser.getVersion's `product`
// ("HeadlessChrome/156.0.8078.149" gives 156); nullopt when it has none.
std::optional<int> EngineMajorVersion(const std::string& product);

// Logs the engine's version. False, with an ERROR line, for an engine
// older than kOldestEngineVersion; one whose version cannot be read is
// used, with a WARNING.
bool AcceptEngineVersion(const std::string& product);

}  // namespace cef_runtime
