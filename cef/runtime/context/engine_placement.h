#pragma once

#include <string>
#include <vector>

#include "include/cef_command_line.h"

namespace cef_runtime {

// How many browsers an engine takes before a further engine is started,
// and how many engines a process runs at most.
struct EngineBounds {
  int browsersPerEngine = 4;
  int engines = 4;

  // The defaults for this machine, changed by the switches
  // `--browsers-per-engine=N` and `--engine-processes=N` that the
  // application adds in OnBeforeCommandLineProcessing.
  static EngineBounds From(CefRefPtr<CefCommandLine> switches);
};

// An engine as placement sees it.
struct EngineLoad {
  int browsers = 0;
  bool hasSite = false;  // shows a page of the new browser's site
  bool usable = true;    // not given up
};

// Where a new browser goes: the index of an engine in `engines`, or -1 for
// a further engine to be started. Its site's engine when it has room, else
// the first with room, else a further engine while the bound allows, else
// the one with the fewest browsers.
int PlaceBrowser(const std::vector<EngineLoad>& engines, const EngineBounds& bounds);
// The site of a URL, as far as placement cares: the last two labels of a
// host name (the whole of an address or a one-label name); empty for a URL
// without a host (about:blank).
std::string SiteOf(const std::string& url);

}  // namespace cef_runtime
