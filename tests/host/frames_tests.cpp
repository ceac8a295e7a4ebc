// Frames as the parent sees them: every page's content announced, frames
// in order, and a parent that stops taking messages for a minute costs the
// host no memory, gets the current frame when it takes messages again, and
// can still quit at once. The parent reads its pixel memory inside each
// NTF_FRAME_PAINTED, while the host waits for the answer, as a parent that
// draws on notification does.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/test_server.h"
#include "support/wait_until.h"
#include "tests/host/page_stamp.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;

// A still page loaded right after NTF_BROWSER_CREATED, again and again:
// its content is announced every time, by a notification that finds it in
// the pixel memory. (Its first frame was the first of the browser, which
// is copied whole and not announced, about one time in eight.)
TEST(StillPage, LoadedAtOnceIsAnnouncedEveryTime) {
  constexpr int kTimes = 24, kFirstId = 40, kWidth = 400, kHeight = 300;
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  TestParent& parent = host.Parent();
  std::map<int32_t, const PixelMemory*> memories;
  for (int i = 0; i < kTimes; ++i) memories[kFirstId + i] = &parent.CreatePixelMemory(kFirstId + i);
  std::mutex mutex;
  std::map<int32_t, bool> announced;  // the page's red seen at a notification
  parent.SetObserver([&](const Received& r) {
    if (r.id != NTF_FRAME_PAINTED) return;
    const auto memory = memories.find(r.Record().browserId);
    if (memory == memories.end() || memory->second->PixelAt(100, 75, kWidth) != kRed) return;
    std::lock_guard<std::mutex> lock(mutex);
    announced[memory->first] = true;
  });
  for (int i = 0; i < kTimes; ++i) {
    const int32_t id = kFirstId + i;
    parent.Send(cmd::CreateBrowser(id, parent.Window(), "", 0, 0, kWidth, kHeight));
    ASSERT_TRUE(parent.WaitFor(NTF_BROWSER_CREATED, 30000, ForBrowser(id))) << id;
    parent.Send(cmd::LoadUrl(id, TestServer::Get().Url("/colors.html")));
    ASSERT_TRUE(parent.WaitFor(NTF_LOAD_END, 30000, ForBrowser(id))) << id;
    ASSERT_TRUE(host.WaitForPixel(id, 100, 75, kWidth, kRed)) << id;
    testing_support::WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex);
      return announced[id];
    }, 10000);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(announced[id]) << "the page of browser " << id << " was painted but not announced";
    parent.Send(cmd::CloseBrowser(id));
  }
  parent.SetObserver({});
}

// Four browsers on an animated page that stamps the time it drew each
// frame into its pixels; the parent reads the stamp at each notification.
class AnimatedBrowsers : public ::testing::Test {
 protected:
  static constexpr int kBrowsers = 4, kWidth = 400, kHeight = 240;

  struct Seen {
    int32_t browserId;
    double stamp;    // when the page drew the frame
    double arrival;  // when its notification came
  };

  void SetUp() override {
    ASSERT_TRUE(host_.Started());
    TestParent& parent = host_.Parent();
    for (int32_t id = 1; id <= kBrowsers; ++id) {
      ASSERT_TRUE(host_.CreateBrowser(id, 0, 0, kWidth, kHeight));
      memories_[id] = parent.PixelMemoryOf(id);
    }
    for (int32_t id = 1; id <= kBrowsers; ++id) {
      ASSERT_TRUE(host_.Load(id, TestServer::Get().Url("/animated.html")));
    }
    parent.SetObserver([this](const Received& r) {
      if (r.id != NTF_FRAME_PAINTED) return;
      const auto memory = memories_.find(r.Record().browserId);
      if (memory == memories_.end()) return;
      const Seen seen{memory->first, PageStamp(*memory->second, kWidth), UnixMsNow()};
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.push_back(seen);
    });
  }
  void TearDown() override { host_.Parent().SetObserver({}); }

  // Lets the pages animate for `ms`; the parent forgets the records it
  // keeps, so that a long run does not hold every frame's record.
  void Animate(DWORD ms) {
    for (const ULONGLONG end = GetTickCount64() + ms; GetTickCount64() < end; Sleep(200)) host_.Parent().Clear();
  }
  std::vector<Seen> SeenSince(double unixMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Seen> since;
    for (const Seen& s : seen_) {
      if (s.arrival >= unixMs) since.push_back(s);
    }
    return since;
  }
  // The notifications that showed an older frame than the one before of
  // the same browser, a line each: browser, the stamp before, the stamp.
  std::string StepsBack() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<int32_t, double> last;
    std::string back;
    for (const Seen& s : seen_) {
      if (s.stamp < last[s.browserId]) {
        back += std::to_string(s.browserId) + ": " + std::to_string(static_cast<int64_t>(last[s.browserId])) + " then " +
                std::to_string(static_cast<int64_t>(s.stamp)) + "\n";
      }
      last[s.browserId] = s.stamp;
    }
    return back;
  }

  HostInstall install_;
  HostSession host_{install_};
  std::map<int32_t, const PixelMemory*> memories_;
  std::mutex mutex_;
  std::vector<Seen> seen_;  // guarded by mutex_
};

TEST_F(AnimatedBrowsers, FramesReachTheParentInOrder) {
  Animate(20000);
  const size_t frames = SeenSince(0).size();
  printf("frames in order: %zu notifications of %d animated browsers in 20 s\n", frames, kBrowsers);
  EXPECT_GT(frames, size_t{kBrowsers * 20});
  EXPECT_EQ(StepsBack(), "") << "of " << frames << " notifications";
}

TEST_F(AnimatedBrowsers, AParentThatStopsTakingMessagesForAMinuteCostsNoMemory) {
  TestParent& parent = host_.Parent();
  Animate(5000);
  const size_t before = host_.HostMemory();
  ASSERT_GT(before, 0u);
  parent.StopPumping();
  size_t most = before;
  for (const ULONGLONG end = GetTickCount64() + 60000; GetTickCount64() < end; Sleep(1000)) {
    most = std::max(most, host_.HostMemory());
  }
  const double resumed = UnixMsNow();
  parent.ResumePumping();
  // Every browser's next frame is the current one; only the notification
  // the host was waiting in when the parent stopped is older.
  const ULONGLONG deadline = GetTickCount64() + 20000;
  std::map<int32_t, double> firstCurrent;
  size_t stale = 0;
  while (firstCurrent.size() < kBrowsers && GetTickCount64() < deadline) {
    Sleep(50);
    firstCurrent.clear();
    stale = 0;
    for (const Seen& s : SeenSince(resumed)) {
      if (s.stamp < resumed - 3000) {
        if (!firstCurrent.count(s.browserId)) ++stale;
      } else {
        firstCurrent.emplace(s.browserId, s.stamp);
      }
    }
  }
  const double firstAt = UnixMsNow();
  parent.Send(cmd::Quit());
  const std::optional<DWORD> exit = parent.Program().WaitForExit(15000);
  const double quitMs = UnixMsNow() - firstAt;
  printf("stalled parent: host memory %.1f MB before, at most %.1f MB during 60 s; current frames of all %zu "
         "browsers %.0f ms after the parent took messages again; quit in %.0f ms\n",
         before / 1048576.0, most / 1048576.0, firstCurrent.size(), firstAt - resumed, quitMs);
  EXPECT_LT(most, before + (size_t{64} << 20));
  EXPECT_EQ(firstCurrent.size(), size_t{kBrowsers});
  EXPECT_LE(stale, 1u);
  EXPECT_EQ(exit, std::optional<DWORD>(0));
  EXPECT_EQ(StepsBack(), "");
}

}  // namespace
