/*
 * Decides which engine gets a new browser. The bounds come from the processor count and the
 * switches, and the choice is made from a list of loads alone, with no state kept between calls.
 * SiteOf reduces a URL to the key by which pages count as one site.
 */
#include "runtime/context/engine_placement.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/cookies/cookie_url.h"

namespace cef_runtime {

namespace {

// An engine that paints many pages keeps about three cores busy (its
// browser process's main thread and the GPU process's two busiest).
constexpr int kCoresPerEngine = 3;

// A missing switch, zero, a negative number or text that atoi reads as 0 gives the fallback.
int SwitchValue(CefRefPtr<CefCommandLine> switches, const char* name, int fallback) {
  if (!switches || !switches->HasSwitch(name)) return fallback;
  const int value = atoi(switches->GetSwitchValue(name).ToString().c_str());
  return value >= 1 ? value : fallback;
}

// `host` must not be empty, since front() is read; SiteOf returns before that. Only digits and
// dots means IPv4, a colon or bracket IPv6.
bool IsAddress(const std::string& host) {
  return host.find_first_not_of("0123456789.") == std::string::npos || host.find(':') != std::string::npos ||
         host.front() == '[';
}

}  // namespace

EngineBounds EngineBounds::From(CefRefPtr<CefCommandLine> switches) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  EngineBounds bounds;
  // Whole division: 8 processors give 2 engines, 2 give 0, raised to 1, and 12 or more stop at the
  // default 4. The switch is read afterwards, so it may go beyond that.
  bounds.engines = std::clamp(static_cast<int>(system.dwNumberOfProcessors) / kCoresPerEngine, 1, bounds.engines);
  bounds.browsersPerEngine = SwitchValue(switches, "browsers-per-engine", bounds.browsersPerEngine);
  bounds.engines = SwitchValue(switches, "engine-processes", bounds.engines);
  return bounds;
}

int PlaceBrowser(const std::vector<EngineLoad>& engines, const EngineBounds& bounds) {
  const auto hasRoom = [&](const EngineLoad& engine) {
    return engine.usable && engine.browsers < bounds.browsersPerEngine;
  };
  for (size_t i = 0; i < engines.size(); ++i) {
    if (engines[i].hasSite && hasRoom(engines[i])) return static_cast<int>(i);
  }
  for (size_t i = 0; i < engines.size(); ++i) {
    if (hasRoom(engines[i])) return static_cast<int>(i);
  }
  if (static_cast<int>(engines.size()) < bounds.engines) return -1;
  int fewest = -1;
  for (size_t i = 0; i < engines.size(); ++i) {
    if (!engines[i].usable) continue;
    // The strict comparison keeps the earliest engine on a tie: usable loads of 5, 4 and 4 choose
    // index 1.
    if (fewest < 0 || engines[i].browsers < engines[fewest].browsers) fewest = static_cast<int>(i);
  }
  return fewest;
}

std::string SiteOf(const std::string& url) {
  const auto parsed = ParseCookieUrl(url);
  if (!parsed || parsed->host.empty()) return std::string();
  const std::string& host = parsed->host;
  if (IsAddress(host)) return host;
  const size_t last = host.rfind('.');
  // A leading dot is handled here because `last - 1` would wrap around below. For a.b.example.com
  // the second search finds the dot before "example", leaving example.com.
  if (last == std::string::npos || last == 0) return host;
  const size_t before = host.rfind('.', last - 1);
  return before == std::string::npos ? host : host.substr(before + 1);
}

}  // namespace cef_runtime
