// Figures of the channel under a backlog (not a test): valid input events
// amid malformed records, sent while the host's main thread waits in a
// SendMessageW to a parent that has stopped taking messages. Prints the
// host's memory during the flood, and once the parent takes messages again
// whether the page saw every button and key go up and whether a
// CMD_GET_COOKIES sent behind them was answered, with how long that took.
// The channel takes a few hundred to a few thousand records a second under
// Wine, so the full figures take minutes.
//
//   backlog_bench.exe [valid events, 200000] [malformed records, 1000000]

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/host/host_session.h"
#include "tests/host/stalled_flood.h"

using namespace host_tests;

namespace {

// The host's log lines about commands it dropped.
void PrintDropLines(const std::wstring& log) {
  for (size_t at = log.find(L"Channel: "); at != std::wstring::npos; at = log.find(L"Channel: ", at + 1)) {
    const std::wstring line = log.substr(at, log.find(L'\n', at) - at);
    printf("  log: %ls\n", line.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int valid = argc > 1 ? atoi(argv[1]) : 200000;
  const int malformed = argc > 2 ? atoi(argv[2]) : 1000000;
  HostInstall install(TestServerAccountIni());
  HostSession host(install);
  if (!host.Started()) {
    fprintf(stderr, "the host did not start\n");
    return 1;
  }
  const FloodFigures f = FloodWhileTheParentStalls(host, 7, valid, malformed, 30 * 60 * 1000);
  if (!f.idleMemory) {
    fprintf(stderr, "the page did not come up\n");
    return 1;
  }
  printf("backlog: %d valid input events amid %d malformed records while the parent takes no messages\n", valid,
         malformed);
  printf("  sent in, s                               %9.1f   (%.0f records a second)\n", f.sendSeconds,
         (valid + malformed) / f.sendSeconds);
  printf("  host memory idle, MB                     %9.1f\n", f.idleMemory / 1048576.0);
  printf("  host memory at most during the flood, MB %9.1f   (%.1f above idle)\n", f.mostMemory / 1048576.0,
         (double(f.mostMemory) - double(f.idleMemory)) / 1048576.0);
  printf("  button ups / key ups sent                %9d / %d\n", f.buttonUps, f.keyUps);
  printf("  the page saw every one                   %9s   (after %.1f s)\n", f.everyUpSeen ? "yes" : "NO",
         f.catchUpSeconds);
  printf("  CMD_GET_COOKIES behind them answered     %9s   (\"%s\")\n", f.cookiesAnswered ? "yes" : "NO",
         f.cookies.c_str());
  host.Quit();
  PrintDropLines(install.LogText());
  return 0;
}
