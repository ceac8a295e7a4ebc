#pragma once

#include <string>
#include <vector>

namespace host_tests {

// What the engine alone does with the frames of tests/pages/animated.html,
// driven by a bare protocol client (cef_bare_engine_client, beside this
// program) that starts the engine as the host does, shows the page at the
// same view size, asks for its frames as the host does and acknowledges
// each on arrival.
struct BareEngineFrames {
  bool ran = false;
  std::vector<double> ages;     // ms from the page's stamp to the frame's arrival at the client
  std::vector<double> decoded;  // the same, once the client decoded the frame
  double rate = 0;              // frames a second reaching the client, for each page
  size_t enginePss = 0;         // bytes of the engine's processes while it animates
};

// One round of `seconds` on a fresh profile, `pages` pages showing `url`;
// with `asTheHost`, each page is set up as the host's are: its debugger on
// (for the bridge's synchronous calls) and a PNG of it asked for once a
// second (the host's look for transparency).
BareEngineFrames RunBareEngineFrames(const std::string& url, int width, int height, int pages, int seconds,
                                     bool asTheHost);

// The text that finds the engine of a host installed in `installDir` among
// the machine's processes: its profile folder as the engine names it.
std::string HostEngineProfileText(const std::wstring& installDir);

}  // namespace host_tests
