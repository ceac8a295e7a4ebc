// The parent's commands while the host's main thread waits in a
// SendMessageW to a parent that has stopped taking messages: a few thousand
// valid input events amid malformed records, far more than Windows would
// hold as posted messages for the thread once their copies counted whole.
// Every button and key that went up reaches the page, and a cookie request
// sent behind them is answered, while the host keeps its memory.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/host/host_session.h"
#include "tests/host/stalled_flood.h"

using namespace host_tests;

namespace {

TEST(ChannelBacklog, EveryUpAndACookieAnswerSurviveAFloodWhileTheParentStalls) {
  constexpr int kValid = 3000, kMalformed = 6000;
  HostInstall install(TestServerAccountIni());
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  const FloodFigures f = FloodWhileTheParentStalls(host, 7, kValid, kMalformed, 120000);
  ASSERT_GT(f.idleMemory, 0u) << "the page did not come up";
  printf("backlog: %d valid events and %d malformed records in %.1f s; host memory %.1f MB idle, at most %.1f MB; "
         "caught up in %.1f s\n",
         kValid, kMalformed, f.sendSeconds, f.idleMemory / 1048576.0, f.mostMemory / 1048576.0, f.catchUpSeconds);
  EXPECT_TRUE(f.everyUpSeen) << f.buttonUps << " button ups and " << f.keyUps << " key ups sent";
  EXPECT_TRUE(f.cookiesAnswered);
  EXPECT_EQ(f.cookies, "Q=flood;T=" + std::to_string(kValid) + ";");
  EXPECT_LT(f.mostMemory, f.idleMemory + (size_t{100} << 20));
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
}

}  // namespace
