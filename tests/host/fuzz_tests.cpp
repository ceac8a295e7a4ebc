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

constexpr int kRecords = 100000;
constexpr int kRecordsPerClick = 2000;
constexpr int32_t kLive = 4242;  // never one of the fuzzer's ids but by chance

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
  size_t most = idle;
  int clicks = 0;
  const ULONGLONG start = GetTickCount64();
  for (int i = 1; i <= kRecords; ++i) {
    ASSERT_EQ(parent.Send(fuzzer.Next()), 0) << "record " << i;
    if (i % 500 == 0) {
      most = std::max(most, host.HostMemory());
      parent.Clear();  // what came so far is not needed
    }
    if (i % kRecordsPerClick == 0) {
      host.Input(kLive, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));  // the page's button
      host.Input(kLive, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
      ++clicks;
    }
  }
  const double seconds = (GetTickCount64() - start) / 1000.0;
  printf("fuzz: %d malformed records in %.1f s, %.0f a second, %d valid clicks amid them; host memory %.1f MB "
         "idle, at most %.1f MB\n",
         kRecords, seconds, kRecords / seconds, clicks, idle / 1048576.0, most / 1048576.0);
  EXPECT_LT(most, idle + (size_t{100} << 20));
  // Every valid click arrived, in order with the rest.
  EXPECT_TRUE(host.WaitForTitle(kLive, "clicked " + std::to_string(clicks), 60000));

  ASSERT_TRUE(parent.Program().Running());
  ASSERT_TRUE(host.CreateBrowser(1, 0, 0, 400, 300));
  ASSERT_TRUE(host.Load(1, TestServer::Get().Url("/colors.html")));
  EXPECT_TRUE(host.WaitForPixel(1, 100, 75, 400, 0xFFFF0000));
  EXPECT_TRUE(parent.WaitFor(NTF_FRAME_PAINTED, 10000, ForBrowser(1)));
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
}

}  // namespace
