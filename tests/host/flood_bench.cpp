// Figures of the host's memory under a hostile parent: malformed records
// of every id and size (the record fuzzer), and among them views far
// beyond the parent's pixel memory for the browsers that exist
// (100000 x 100000, 16384 x 16384, 8192 x 4096, 4096 x 4096, 1 x INT_MAX,
// INT_MAX x 1, 3200 x 3200), each held for a while, while their pages
// animate. Prints the host's private memory (its own: under Wine the
// resident pages that no file backs) and its working set (which also
// counts the pages of the parent's pixel memory that the host has written:
// 39 MB a browser once its view has filled it), each idle, the most seen
// during the flood (sampled every 100 records) and what the host holds
// once the views are ordinary again, with its committed private memory by
// the size of the allocations that hold it at those moments (what is
// large blocks, what is the heap's own); then checks that the browsers
// still paint.
//
// "fitting" gives only views the pixel memory holds, "small" only small
// ones (what the records cost beside the frames).
//
//   flood_bench.exe [records] [browsers] [fitting|small]   (130000 and 3 unless given; at most 8 browsers)

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/test_server.h"
#include "tests/host/host_session.h"
#include "tests/parent/record_fuzzer.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

// The first and the last five are never named by the fuzzer but by
// chance; 0 and -1 are among its edge values.
constexpr int32_t kBrowsers[] = {4242, 0, -1, 4243, 4244, 4245, 4246, 4247};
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
constexpr View kSmallViews[] = {{kWidth, kHeight}, {320, 240}};

double Mb(size_t bytes) { return bytes / 1048576.0; }

// The host's memory at one moment, or the most of several.
struct Memory {
  size_t privateBytes = 0;
  size_t workingSet = 0;

  // The commit charge of its private memory is PagefileUsage on Windows
  // (as PrivateUsage, which Wine leaves 0); Wine gives the resident pages
  // that no file backs there.
  static Memory Of(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return {};
    return {counters.PagefileUsage, counters.WorkingSetSize};
  }
  void TakeMost(const Memory& other) {
    privateBytes = std::max(privateBytes, other.privateBytes);
    workingSet = std::max(workingSet, other.workingSet);
  }
};

// The host's committed private memory by the size of the allocation that
// holds it: the heap puts blocks above about 1 MB in allocations of their
// own, so the large classes are single blocks (frames, images, buffers)
// and the smallest one is the heap's own regions.
struct Regions {
  static constexpr size_t kClasses[] = {1 << 20, 4 << 20, 16 << 20, 64 << 20, SIZE_MAX};
  static constexpr const char* kNames[] = {"below 1 MB", "1-4 MB", "4-16 MB", "16-64 MB", "64 MB and more"};
  size_t bytes[std::size(kClasses)] = {};
  size_t count[std::size(kClasses)] = {};

  static Regions Of(HANDLE process) {
    std::map<const void*, size_t> allocations;
    MEMORY_BASIC_INFORMATION info;
    for (const char* at = nullptr; VirtualQueryEx(process, at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
      if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) allocations[info.AllocationBase] += info.RegionSize;
    }
    Regions regions;
    for (const auto& [base, size] : allocations) {
      size_t c = 0;
      while (size >= kClasses[c]) ++c;
      regions.bytes[c] += size;
      ++regions.count[c];
    }
    return regions;
  }
  void Print(const char* when) const {
    std::printf("  committed private memory %s:", when);
    for (size_t c = 0; c < std::size(kClasses); ++c)
      std::printf(" %s %.1f MB (%zu)%s", kNames[c], Mb(bytes[c]), count[c], c + 1 < std::size(kClasses) ? "," : "\n");
  }
};

void PrintMemory(const char* what, size_t idle, size_t most, size_t after) {
  std::printf("  %s: %.1f MB idle, at most %.1f MB during the flood (idle + %.1f MB), %.1f MB after it "
              "(idle + %.1f MB)\n",
              what, Mb(idle), Mb(most), Mb(most - idle), Mb(after), Mb(after) - Mb(idle));
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::max(1, atoi(argv[1])) : 130000;
  const size_t browsers = argc > 2 ? std::clamp<size_t>(atoi(argv[2]), 1, std::size(kBrowsers)) : 3;
  const std::string kind = argc > 3 ? argv[3] : "extreme";
  const bool fitting = kind == "fitting", small = kind == "small";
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
  const HANDLE process = parent.Program().Handle();
  const Memory idle = Memory::Of(process);
  const Regions idleRegions = Regions::Of(process);

  RecordFuzzer fuzzer(20261221);
  Memory most = idle;
  Regions atMost = idleRegions;
  int views = 0, refused = 0;
  const ULONGLONG start = GetTickCount64();
  for (int i = 1; i <= records; ++i) {
    if (parent.Send(fuzzer.Next()) != 0) ++refused;
    if (i % kRecordsPerView == 0) {
      const View view = fitting ? kFittingViews[views % std::size(kFittingViews)]
                        : small   ? kSmallViews[views % std::size(kSmallViews)]
                                  : kViews[views % std::size(kViews)];
      parent.Send(cmd::MoveBrowser(kBrowsers[views % browsers], 0, 0, view.width, view.height));
      ++views;
    }
    if (i % 100 == 0) {
      const Memory now = Memory::Of(process);
      if (now.privateBytes > most.privateBytes) atMost = Regions::Of(process);
      most.TakeMost(now);
    }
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
  const Memory after = Memory::Of(process);
  const Regions afterRegions = Regions::Of(process);
  std::printf("flood: %d malformed records (%.0f a second, %d answered other than 0) and %d %s views for %zu "
              "animated browsers\n",
              records, records / seconds, refused, views, kind.c_str(), browsers);
  std::printf("host memory:\n");
  PrintMemory("private", idle.privateBytes, most.privateBytes, after.privateBytes);
  PrintMemory("working set", idle.workingSet, most.workingSet, after.workingSet);
  idleRegions.Print("idle");
  atMost.Print("at the most private memory");
  afterRegions.Print("after");
  // The fuzzer closes browsers 0 and -1 now and then (their ids are its
  // edge values); the one it never names must still paint.
  std::printf("browsers painting afterwards: %d of %zu\n", static_cast<int>(painting), browsers);
  return parent.Program().Running() && paints[0] ? 0 : 1;
}
