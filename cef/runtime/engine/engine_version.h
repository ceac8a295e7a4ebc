#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

// The oldest engine whose protocol the layer needs all of: the
// `Page.frameStartedNavigating` event (schemes the engine does not load),
// and, for a full browser, `--headless` starting the browser itself rather
// than the headless shell's code within it. Everything else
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

// The user agent pages are told, from the engine's own: both kinds call
// themselves "HeadlessChrome/…" there; pages see the browser's ordinary
// one, as in the framework, with the version reduced to its major number
// as the full browser gives it ("Chrome/156.0.0.0"), whichever kind runs.
std::string PageUserAgent(std::string engineAgent);

}  // namespace cef_runtime
