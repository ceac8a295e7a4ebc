// What pages start beside themselves, through the real channel: workers
// of every kind answer their page, and a window opened in a press is
// reported once while its opener runs on.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_server.h"
#include "support/wait_until.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

constexpr int kWidth = 400, kHeight = 300;

class PageTargets : public SharedHost {
 protected:
  // A tab lives as long as the host: every browser has an id of its own.
  int32_t NewBrowser(const std::string& path) {
    const int32_t id = nextId_++;
    EXPECT_TRUE(host_->CreateBrowser(id, 0, 0, kWidth, kHeight));
    EXPECT_TRUE(host_->Load(id, TestServer::Get().Url(path)));
    return id;
  }
  // Records of `id` with `notification` so far.
  static size_t CountFor(int32_t id, ULONG_PTR notification) {
    size_t count = 0;
    for (const auto& received : host_->Parent().AllReceived()) {
      if (received.id == notification && received.Record().browserId == id) ++count;
    }
    return count;
  }
  // The count of popup-press.html's timer in a title, or -1.
  static int Ticks(const std::string& title) {
    return title.rfind("tick ", 0) == 0 ? atoi(title.c_str() + 5) : -1;
  }
  // The timer's count in the newest title of `id` so far.
  static int NewestTicks(int32_t id) {
    int ticks = -1;
    for (const auto& received : host_->Parent().AllReceived()) {
      if (received.id == NTF_TITLE_CHANGED && received.Record().browserId == id) ticks = Ticks(received.Text());
    }
    return ticks;
  }
  // Waits for a title of `id` whose timer has counted to `ticks`.
  static bool WaitForTicks(int32_t id, int ticks) {
    return host_->Parent()
        .WaitFor(NTF_TITLE_CHANGED, 10000,
                 [&](const Received& r) { return r.Record().browserId == id && Ticks(r.Text()) >= ticks; })
        .has_value();
  }

  static inline int32_t nextId_ = 141;
};

TEST_F(PageTargets, WorkersOfEveryKindAnswerTheirPage) {
  const struct {
    const char* kind;
    const char* answer;  // the page's title once its worker answered
  } cases[] = {{"dedicated", "dedicated: dedicated 21"},
               {"shared", "shared: shared 21"},
               {"service", "service: served, service 21"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const int32_t id = NewBrowser(std::string("/workers.html?kind=") + c.kind);
    EXPECT_TRUE(host_->WaitForTitle(id, c.answer, 15000));
    host_->Parent().Send(cmd::CloseBrowser(id));
  }
}

TEST_F(PageTargets, AWindowOpenedInAPressIsReportedOnceAndTheOpenerRunsOn) {
  const int32_t id = NewBrowser("/popup-press.html");
  ASSERT_TRUE(WaitForTicks(id, 3));
  host_->Input(id, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  host_->Input(id, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  auto popup = host_->Parent().WaitFor(NTF_POPUP_REQUESTED, 10000, ForBrowser(id));
  ASSERT_TRUE(popup);
  EXPECT_EQ(TestServer::Get().Url("/popup-child.html"), popup->Text());
  // Its timer counts on, and it paints on.
  const int from = NewestTicks(id);
  EXPECT_TRUE(WaitForTicks(id, from + 10)) << NewestTicks(id) << " after " << from;
  const size_t painted = CountFor(id, NTF_FRAME_PAINTED);
  // Within less than the 4 s after which a silent page's screenshot
  // stands in for its frames.
  testing_support::WaitUntil([&] { return CountFor(id, NTF_FRAME_PAINTED) > painted + 2; }, 3000, 50);
  EXPECT_GT(CountFor(id, NTF_FRAME_PAINTED), painted + 2);
  EXPECT_EQ(1u, CountFor(id, NTF_POPUP_REQUESTED));
  // And it still loads what the parent asks.
  EXPECT_TRUE(host_->Load(id, TestServer::Get().Url("/titles.html")));
  EXPECT_EQ(1u, CountFor(id, NTF_POPUP_REQUESTED));
  host_->Parent().Send(cmd::CloseBrowser(id));
}

}  // namespace
