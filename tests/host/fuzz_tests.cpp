// The channel fuzzed through the real host: 100,000 malformed records of
// every id and size, with fields at the ends of their ranges and broken
// texts, amid valid traffic to a live browser. The host keeps its memory,
// takes the valid traffic in full and in order, and afterwards creates a
// browser, loads a page, paints it and quits cleanly.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "support/test_server.h"
#include "tests/host/host_session.h"
#include "tests/parent/record_fuzzer.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

constexpr int kRecordsPerPhase = 50000;
constexpr int kRecordsPerClick = 2000;
constexpr int32_t kLive = 4242;  // never one of the fuzzer's ids but by chance

// The live page's button, at (100, 100) of its view.
void Click(HostSession& host) {
  host.Input(kLive, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  host.Input(kLive, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
}

struct FuzzRun {
  double seconds = 0;
  size_t most = 0;  // the host's largest working set seen
};

// Sends `count` fuzzed records, and a valid click after every
// kRecordsPerClick when `clicks` is given.
FuzzRun Fuzz(HostSession& host, RecordFuzzer& fuzzer, int count, int* clicks) {
  FuzzRun run;
  const ULONGLONG start = GetTickCount64();
  for (int i = 1; i <= count; ++i) {
    EXPECT_EQ(host.Parent().Send(fuzzer.Next()), 0) << "record " << i;
    if (i % 500 == 0) run.most = std::max(run.most, host.HostMemory());
    if (clicks && i % kRecordsPerClick == 0) {
      host.Parent().Clear();  // what came so far is not needed
      Click(host);
      ++*clicks;
    }
  }
  run.seconds = (GetTickCount64() - start) / 1000.0;
  return run;
}

// Half of the records come while the parent takes its messages; the other
// half while it has stopped, and the host's main thread waits in a
// SendMessageW to it, where it still copies the parent's commands and
// posts them: there the bound on waiting commands holds the memory.
TEST(ChannelFuzz, HundredThousandMalformedRecordsAmidValidTraffic) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  TestParent& parent = host.Parent();
  // Fuzzed cookie commands reload the tab with the smallest id: a tab
  // without a browser, so that the live page keeps its count of clicks.
  parent.Send(cmd::MoveBrowser(INT_MIN, 0, 0, 1, 1));
  ASSERT_TRUE(host.CreateBrowser(kLive, 0, 0, 400, 300));
  ASSERT_TRUE(host.Load(kLive, TestServer::Get().Url("/input.html")));
  ASSERT_TRUE(parent.WaitForQuiet(500));
  const size_t idle = host.HostMemory();
  RecordFuzzer fuzzer(20261220);
  int clicks = 0;

  const FuzzRun pumping = Fuzz(host, fuzzer, kRecordsPerPhase, &clicks);
  // Every valid click arrived, in order with the rest.
  EXPECT_TRUE(host.WaitForTitle(kLive, "clicked " + std::to_string(clicks), 60000));

  parent.StopPumping();
  Click(host);  // its title's notification holds the host's main thread
  ++clicks;
  const FuzzRun stalled = Fuzz(host, fuzzer, kRecordsPerPhase, nullptr);
  parent.ResumePumping();
  printf("fuzz: %d malformed records, %.0f a second while the parent takes messages, %.0f a second while it has "
         "stopped; host memory %.1f MB idle, at most %.1f MB and %.1f MB\n",
         2 * kRecordsPerPhase, kRecordsPerPhase / pumping.seconds, kRecordsPerPhase / stalled.seconds,
         idle / 1048576.0, pumping.most / 1048576.0, stalled.most / 1048576.0);
  EXPECT_LT(std::max(pumping.most, stalled.most), idle + (size_t{100} << 20));
  EXPECT_NE(install.LogText().find(L"dropping commands"), std::wstring::npos) << "the drops were not logged";

  // A creation waits behind what the flood left; once it is there, the
  // host takes every command again.
  ASSERT_TRUE(parent.Program().Running());
  ASSERT_TRUE(host.CreateBrowser(1, 0, 0, 400, 300));
  Click(host);
  ++clicks;
  EXPECT_TRUE(host.WaitForTitle(kLive, "clicked " + std::to_string(clicks), 60000));
  ASSERT_TRUE(host.Load(1, TestServer::Get().Url("/colors.html")));
  EXPECT_TRUE(host.WaitForPixel(1, 100, 75, 400, 0xFFFF0000));
  EXPECT_TRUE(parent.WaitFor(NTF_FRAME_PAINTED, 10000, ForBrowser(1)));
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
}

}  // namespace
