// Figures of the host's memory under a hostile parent: malformed records
// of every id and size (the record fuzzer), and among them views far
// beyond the parent's pixel memory for the browsers that exist
// (100000 x 100000, 16384 x 16384, 8192 x 4096, 4096 x 4096, 1 x INT_MAX,
// INT_MAX x 1, 3200 x 3200), each held for a while, while their pages
// animate. Prints the host's working set idle, the most seen during the
// flood (sampled every 100 records) and the system's peak, and what it
// holds once the views are ordinary again; then checks that the browsers
// still paint. The working set counts the pages of the parent's pixel
// memory that the host has written: 39 MB a browser once its view has
// filled it.
//
//   flood_bench.exe [records] [browsers] [fitting]   (130000 and 3 unless given)

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_server.h"
#include "tests/host/host_session.h"
#include "tests/parent/record_fuzzer.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

// The first is never named by the fuzzer but by chance; 0 and -1 are
// among its edge values.
constexpr int32_t kBrowsers[] = {4242, 0, -1};
constexpr int kWidth = 400, kHeight = 300;
// Records between two view changes: long enough for the engine to paint
// the new size.
constexpr int kRecordsPerView = 400;

struct View {
  int32_t width;
  int32_t height;
};
constexpr View kViews[] = {{100000, 100000}, {16384, 16384}, {8192, 4096}, {4096, 4096},
                           {1, INT_MAX},     {INT_MAX, 1},   {3200, 3200}, {kWidth, kHeight}};
// For comparison ("fitting"): only views the pixel memory holds, the
// largest of them among them.
constexpr View kFittingViews[] = {{3200, 3200}, {kWidth, kHeight}, {2560, 4000}, {1920, 1080}};

double Mb(size_t bytes) { return bytes / 1048576.0; }

size_t PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  return GetProcessMemoryInfo(process, &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::max(1, atoi(argv[1])) : 130000;
  const size_t browsers = argc > 2 ? std::clamp<size_t>(atoi(argv[2]), 1, std::size(kBrowsers)) : 3;
  const bool fitting = argc > 3 && std::string(argv[3]) == "fitting";
  HostInstall install;
  HostSession host(install);
  if (!host.Started()) {
    std::printf("the host did not start\n");
    return 1;
  }
  TestParent& parent = host.Parent();
  const std::string page = TestServer::Get().Url("/animated.html");
  for (size_t b = 0; b < browsers; ++b) {
    const int32_t id = kBrowsers[b];
    if (!host.CreateBrowser(id, 0, 0, kWidth, kHeight) || !host.Load(id, page)) {
      std::printf("browser %d did not start\n", id);
      return 1;
    }
  }
  Sleep(3000);
  const size_t idle = host.HostMemory();

  RecordFuzzer fuzzer(20261221);
  size_t most = idle;
  int views = 0, refused = 0;
  const ULONGLONG start = GetTickCount64();
  for (int i = 1; i <= records; ++i) {
    if (parent.Send(fuzzer.Next()) != 0) ++refused;
    if (i % kRecordsPerView == 0) {
      const View view =
          fitting ? kFittingViews[views % std::size(kFittingViews)] : kViews[views % std::size(kViews)];
      parent.Send(cmd::MoveBrowser(kBrowsers[views % browsers], 0, 0, view.width, view.height));
      ++views;
    }
    if (i % 100 == 0) most = std::max(most, host.HostMemory());
    if (i % 5000 == 0) parent.Clear();
  }
  const double seconds = (GetTickCount64() - start) / 1000.0;

  // The host may still be working off the flood, and a move may have been
  // dropped from its backlog: the ordinary views are sent until the first
  // browser paints at its size again.
  parent.Clear();
  for (int round = 0; round < 30; ++round) {
    for (size_t b = 0; b < browsers; ++b) parent.Send(cmd::MoveBrowser(kBrowsers[b], 0, 0, kWidth, kHeight));
    if (parent.WaitFor(NTF_FRAME_PAINTED, 2000, ForBrowser(kBrowsers[0]))) break;
  }
  parent.Clear();
  std::vector<bool> paints;
  for (size_t b = 0; b < browsers; ++b) {
    paints.push_back(parent.WaitFor(NTF_FRAME_PAINTED, 30000, ForBrowser(kBrowsers[b])).has_value());
  }
  const auto painting = std::count(paints.begin(), paints.end(), true);
  Sleep(3000);
  const size_t after = host.HostMemory();
  std::printf("flood: %d malformed records (%.0f a second, %d answered other than 0) and %d %s views for %zu "
              "animated browsers\n",
              records, records / seconds, refused, views, fitting ? "fitting" : "extreme", browsers);
  std::printf("host memory: %.1f MB idle, at most %.1f MB during the flood (idle + %.1f MB; the system's peak "
              "%.1f MB), %.1f MB after it\n",
              Mb(idle), Mb(most), Mb(most - idle), Mb(PeakWorkingSet(parent.Program().Handle())), Mb(after));
  // The fuzzer closes browsers 0 and -1 now and then (their ids are its
  // edge values); the one it never names must still paint.
  std::printf("browsers painting afterwards: %d of %zu\n", static_cast<int>(painting), browsers);
  return parent.Program().Running() && paints[0] ? 0 : 1;
}
