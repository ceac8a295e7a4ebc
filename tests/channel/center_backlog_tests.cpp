// The commands waiting for the main thread are bounded. The center runs in
// the test's own thread, which sends to it without pumping: every command
// is copied and posted, and none runs, as when the host's main thread is
// held up in a SendMessageW to its parent while the parent keeps sending.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "channel/command_admission.h"
#include "channel/msg_center.h"
#include "tests/channel/center_here.h"
#include "tests/channel/expected_calls.h"
#include "tests/channel/heap_blocks.h"

using namespace test_parent;

namespace {

class CenterBacklog : public CenterHere {
 protected:
  void SetUp() override {
    CenterHere::SetUp();
    baseline_ = LiveHeapBlocks();
  }
  void TearDown() override {
    Pump();
    calls_.clear();
    calls_.shrink_to_fit();
    EXPECT_EQ(LiveHeapBlocks(), baseline_) << "heap blocks left behind";
  }

  LRESULT Send(const Command& command) {
    COPYDATASTRUCT copy{command.id, static_cast<DWORD>(command.payload.size()),
                        const_cast<uint8_t*>(command.payload.data())};
    return SendMessageW(center_->GetWnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  }
  size_t Count(const std::wstring& operation) const {
    return std::count_if(calls_.begin(), calls_.end(), [&](const ManagerCall& c) { return c.operation == operation; });
  }

  int64_t baseline_ = 0;
};

// Each waiting record copy is a ChannelRecord: the soft bound holds this many.
constexpr size_t kRecordsInSoftBound = (kSoftBoundBytes + sizeof(ChannelRecord) - 1) / sizeof(ChannelRecord);
constexpr size_t kRecordsInHardBound = (kHardBoundBytes + sizeof(ChannelRecord) - 1) / sizeof(ChannelRecord);
constexpr size_t kRecordsInLastBound = (kLastBoundBytes + sizeof(ChannelRecord) - 1) / sizeof(ChannelRecord);

TEST_F(CenterBacklog, MalformedCommandsPastTheSoftBoundAreDroppedAndValidOnesStillGo) {
  const Command shortMove = RawCommand(CMD_MOVE_BROWSER, std::vector<uint8_t>(100, 0));
  for (size_t i = 0; i < 3 * kRecordsInSoftBound; ++i) ASSERT_EQ(Send(shortMove), 0);
  Send(RawCommand(CMD_SET_ACCOUNT_COOKIES, {'Q', 0, '=', 0}));  // no terminator
  // Well-formed commands of every kind are still taken, in order.
  Send(cmd::SetAccountCookies(L"Q=1;"));
  Send(cmd::Reload(2, false));
  Send(cmd::CloseBrowser(2));
  Send(cmd::LoadUrl(2, "http://a/"));
  Send(cmd::Quit());
  Pump();
  EXPECT_EQ(Count(L"SetBrowserRect"), kRecordsInSoftBound);
  const std::vector<ManagerCall> tail(calls_.begin() + kRecordsInSoftBound, calls_.end());
  EXPECT_TRUE(CallsAre(tail, {{L"SetCookie", {L"Q", kDomain, L"1"}},
                              {L"SetCookie", {L"T", kDomain, L""}},
                              {L"SetCookieString", {L"Q=1;"}},
                              {L"Reload", {L"2", L"0"}}, {L"CloseBrowser", {L"2"}}, {L"LoadUrl", {L"2", L"http://a/"}},
                              {L"Quit", {}}}));
}

TEST_F(CenterBacklog, PastTheSoftBoundMovesOfOneBrowserMergeIntoTheNewestWaitingOne) {
  for (size_t i = 0; i < kRecordsInSoftBound; ++i) Send(cmd::Reload(1, false));
  // Moves of browser 5 join the one before them; a click or a move of
  // another browser in between keeps the order.
  for (int x = 0; x < 500; ++x) Send(cmd::InputEvent(5, WM_MOUSEMOVE, 0, MAKELPARAM(x, 7)));
  Send(cmd::InputEvent(5, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(499, 7)));
  for (int x = 0; x < 100; ++x) Send(cmd::InputEvent(5, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 8)));
  Send(cmd::InputEvent(6, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)));
  Send(cmd::InputEvent(5, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)));
  Pump();
  const std::vector<ManagerCall> input(calls_.begin() + kRecordsInSoftBound, calls_.end());
  const auto move = [](int id, int wParam, int x, int y) {
    return ExpectedCall{L"HandleInputMessage", {std::to_wstring(id), L"512", std::to_wstring(wParam),
                                                std::to_wstring(MAKELPARAM(x, y))}};
  };
  EXPECT_TRUE(CallsAre(input, {move(5, 0, 499, 7),
                               {L"HandleInputMessage", {L"5", L"513", L"1", std::to_wstring(MAKELPARAM(499, 7))}},
                               move(5, MK_LBUTTON, 99, 8), move(6, 0, 1, 1), move(5, 0, 2, 2)}));
}

// Past the hard bound only loads, creations and quits are taken; a second
// quit while one waits adds nothing.
TEST_F(CenterBacklog, PastTheHardBoundOnlyLoadsCreationsAndQuitsAreTaken) {
  for (size_t i = 0; i < kRecordsInHardBound + 100; ++i) Send(cmd::Reload(1, true));
  Send(cmd::InputEvent(1, WM_MOUSEMOVE, 0, 0));
  Send(cmd::InputEvent(1, WM_KEYDOWN, VK_SPACE, 0));
  Send(cmd::GetCookies(1, "http://a/"));
  Send(cmd::CreateBrowser(3, parent_.Window(), "", 0, 0, 10, 10));
  Send(cmd::LoadUrl(3, "http://b/"));
  Send(cmd::Quit());
  Send(cmd::Quit());
  Pump();
  EXPECT_EQ(Count(L"Reload"), kRecordsInHardBound);
  EXPECT_EQ(Count(L"HandleInputMessage") + Count(L"GetCookies"), 0u);
  const std::vector<ManagerCall> tail(calls_.end() - 4, calls_.end());
  const std::wstring parent = std::to_wstring(static_cast<int32_t>(reinterpret_cast<intptr_t>(parent_.Window())));
  EXPECT_TRUE(CallsAre(tail, {{L"CreateBrowser", {L"3", parent, L"", L"1", L"0", L"0", L"10", L"10"}},
                              {L"SetBrowserRect", {L"3", L"0", L"0", L"10", L"10"}},
                              {L"LoadUrl", {L"3", L"http://b/"}},
                              {L"Quit", {}}}));
  // Once the loop has caught up, everything is taken again.
  Send(cmd::InputEvent(1, WM_KEYDOWN, VK_SPACE, 0));
  Send(cmd::Quit());
  calls_.clear();
  Pump();
  EXPECT_TRUE(CallsAre(calls_, {{L"HandleInputMessage", {L"1", L"256", L"32", L"0"}}, {L"Quit", {}}}));
}

// Past the last bound even loads and creations wait for the loop to catch
// up; a quit still goes.
TEST_F(CenterBacklog, PastTheLastBoundOnlyAQuitIsTaken) {
  for (size_t i = 0; i < kRecordsInLastBound + 10; ++i) Send(cmd::CreateBrowser(3, nullptr, "", 0, 0, 10, 10));
  Send(cmd::LoadUrl(3, "http://b/"));
  Send(cmd::Quit());
  Pump();
  EXPECT_EQ(Count(L"CreateBrowser"), kRecordsInLastBound);
  EXPECT_EQ(Count(L"LoadUrl"), 0u);
  EXPECT_TRUE(CallsAre({calls_.back()}, {{L"Quit", {}}}));
}

}  // namespace
