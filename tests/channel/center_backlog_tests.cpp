// The commands waiting for the main thread. The center runs in the test's
// own thread, which sends to it without pumping: every command is copied
// and queued, and none runs, as when the host's main thread is held up in
// a SendMessageW to its parent while the parent keeps sending.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "channel/command_admission.h"
#include "channel/msg_center.h"
#include "channel/queued_command.h"
#include "tests/channel/center_here.h"
#include "tests/channel/expected_calls.h"
#include "tests/channel/heap_blocks.h"

using namespace test_parent;

namespace {

LRESULT SendTo(HWND window, const Command& command) {
  COPYDATASTRUCT copy{command.id, static_cast<DWORD>(command.payload.size()),
                      const_cast<uint8_t*>(command.payload.data())};
  return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

// What a command costs while it waits.
size_t CostOf(const Command& command) {
  return CopyCostOf(static_cast<uint32_t>(command.id), InboundPayload(command.payload.data(), command.payload.size()));
}

ExpectedCall Input(int32_t id, UINT message, int32_t wParam, int32_t lParam) {
  return {L"HandleInputMessage",
          {std::to_wstring(id), std::to_wstring(message), std::to_wstring(wParam), std::to_wstring(lParam)}};
}

// A command and the manager calls it ends in.
struct Case {
  Command command;
  std::vector<ExpectedCall> calls;
};

// The i-th of a stream of commands that carry state: ups and downs of
// buttons and keys, focus and capture, closes, cookie commands, script
// callbacks, loads.
Case StateCommand(int i) {
  const int32_t id = 1 + i % 7;
  const std::wstring n = std::to_wstring(i);
  switch (i % 12) {
    case 0: return {cmd::InputEvent(id, WM_LBUTTONDOWN, MK_LBUTTON, i), {Input(id, WM_LBUTTONDOWN, MK_LBUTTON, i)}};
    case 1: return {cmd::InputEvent(id, WM_LBUTTONUP, 0, i), {Input(id, WM_LBUTTONUP, 0, i)}};
    case 2: return {cmd::InputEvent(id, WM_KEYDOWN, 'A', i), {Input(id, WM_KEYDOWN, 'A', i)}};
    case 3: return {cmd::InputEvent(id, WM_KEYUP, 'A', i), {Input(id, WM_KEYUP, 'A', i)}};
    case 4: return {cmd::InputEvent(id, WM_KILLFOCUS, 0, 0), {Input(id, WM_KILLFOCUS, 0, 0)}};
    case 5: return {cmd::InputEvent(id, WM_SETFOCUS, 0, 0), {Input(id, WM_SETFOCUS, 0, 0)}};
    case 6: return {cmd::InputEvent(id, WM_CAPTURECHANGED, 0, 0), {Input(id, WM_CAPTURECHANGED, 0, 0)}};
    case 7: return {cmd::CloseBrowser(id), {{L"CloseBrowser", {std::to_wstring(id)}}}};
    case 8: return {cmd::GetCookies(i, "http://a/" + std::to_string(i)), {{L"GetCookies", {n, L"http://a/" + n}}}};
    case 9: return {cmd::ScriptCallback(id, "answer " + std::to_string(i)),
                    {{L"SendScriptCallback", {std::to_wstring(id), L"answer " + n}}}};
    case 10: return {cmd::SetAccountCookies(L"Q=" + n + L";"),
                     {{L"SetCookie", {L"Q", kDomain, n}}, {L"SetCookie", {L"T", kDomain, L""}},
                      {L"SetCookieString", {L"Q=" + n + L";"}}}};
    default: return {cmd::LoadUrl(id, "http://b/" + std::to_string(i)), {{L"LoadUrl", {std::to_wstring(id), L"http://b/" + n}}}};
  }
}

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

  // Sends, counting what the center's copies cost while they wait.
  LRESULT Send(const Command& command) {
    waiting_ += CostOf(command);
    return SendTo(center_->GetWnd(), command);
  }
  // Sends script callbacks of the most text a record holds until the
  // waiting copies reach `bytes`; how many were sent.
  size_t FillPast(size_t bytes) {
    const Command filler = cmd::ScriptCallback(1, std::string(kRecordTextMax, 'f'));
    size_t count = 0;
    for (; waiting_ < bytes; ++count) Send(filler);
    return count;
  }
  // Fills the waiting copies up to the memory bound, so that no further
  // command fits: script callbacks, then closes. How many commands were
  // sent.
  size_t FillToTheMemoryBound() {
    const Command filler = cmd::ScriptCallback(1, std::string(kRecordTextMax, 'f'));
    const Command close = cmd::CloseBrowser(9);
    size_t count = 0;
    for (; waiting_ + CostOf(filler) <= kMemoryBoundBytes; ++count) Send(filler);
    for (; waiting_ + CostOf(close) <= kMemoryBoundBytes; ++count) Send(close);
    return count;
  }
  size_t Count(const std::wstring& operation) const {
    return std::count_if(calls_.begin(), calls_.end(), [&](const ManagerCall& c) { return c.operation == operation; });
  }
  std::vector<ManagerCall> CallsAfter(size_t first) const { return {calls_.begin() + first, calls_.end()}; }
  // The posts waiting for this thread, taken off its queue and dispatched.
  size_t DispatchPosts() {
    size_t posts = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
      ++posts;
      DispatchMessageW(&message);
    }
    return posts;
  }

  int64_t baseline_ = 0;
  size_t waiting_ = 0;
};

// Far more commands than Windows takes posted messages for a thread
// (10,000) wait behind one wake-up, and every one runs, in order, once the
// loop takes it. A second quit while one waits adds nothing.
TEST_F(CenterBacklog, TensOfThousandsOfCommandsThatCarryStateWaitBehindOneWakeUpAndAllRun) {
  constexpr int kCommands = 30000;
  std::vector<ExpectedCall> expected;
  for (int i = 0; i < kCommands; ++i) {
    Case c = StateCommand(i);
    ASSERT_EQ(Send(c.command), 0);
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  }
  Send(cmd::Quit());
  Send(cmd::Quit());
  expected.push_back({L"Quit", {}});
  EXPECT_TRUE(calls_.empty()) << "ran inside the parent's send";
  EXPECT_EQ(DispatchPosts(), 1u);
  EXPECT_TRUE(CallsAre(calls_, expected));
}

TEST_F(CenterBacklog, PastTheSoftBoundMalformedCommandsAreDroppedAndValidOnesStillGo) {
  const size_t fillers = FillPast(kSoftBoundBytes);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Send(RawCommand(CMD_INPUT_EVENT, std::vector<uint8_t>(100, 0))), 0);
  Send(RawCommand(CMD_SET_ACCOUNT_COOKIES, {'Q', 0, '=', 0}));  // no terminator
  Send(cmd::SetAccountCookies(L"Q=1;"));
  Send(cmd::Reload(2, false));
  Send(cmd::CloseBrowser(2));
  Send(cmd::LoadUrl(2, "http://a/"));
  Send(cmd::Quit());
  Pump();
  EXPECT_EQ(Count(L"SendScriptCallback"), fillers);
  EXPECT_TRUE(CallsAre(CallsAfter(fillers), {{L"SetCookie", {L"Q", kDomain, L"1"}},
                                             {L"SetCookie", {L"T", kDomain, L""}},
                                             {L"SetCookieString", {L"Q=1;"}},
                                             {L"Reload", {L"2", L"0"}},
                                             {L"CloseBrowser", {L"2"}},
                                             {L"LoadUrl", {L"2", L"http://a/"}},
                                             {L"Quit", {}}}));
}

// Past the soft bound a mouse move joins the newest waiting command when
// that is a move of the same browser, and a browser move the same; a click
// or another browser's command in between keeps the order.
TEST_F(CenterBacklog, PastTheSoftBoundMovesOfOneBrowserMergeIntoTheNewestWaitingOne) {
  const size_t fillers = FillPast(kSoftBoundBytes);
  for (int x = 0; x < 500; ++x) Send(cmd::InputEvent(5, WM_MOUSEMOVE, 0, MAKELPARAM(x, 7)));
  Send(cmd::InputEvent(5, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(499, 7)));
  for (int x = 0; x < 100; ++x) Send(cmd::InputEvent(5, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 8)));
  Send(cmd::InputEvent(6, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)));
  Send(cmd::InputEvent(5, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)));
  for (int w = 1; w <= 300; ++w) Send(cmd::MoveBrowser(5, 0, 0, w, 2 * w));
  Send(cmd::MoveBrowser(6, 1, 1, 1, 1));
  Send(cmd::MoveBrowser(5, 3, 3, 3, 3));
  Pump();
  EXPECT_TRUE(CallsAre(CallsAfter(fillers),
                       {Input(5, WM_MOUSEMOVE, 0, MAKELPARAM(499, 7)),
                        Input(5, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(499, 7)),
                        Input(5, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(99, 8)), Input(6, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)),
                        Input(5, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)), {L"SetBrowserRect", {L"5", L"0", L"0", L"300", L"600"}},
                        {L"SetBrowserRect", {L"6", L"1", L"1", L"1", L"1"}},
                        {L"SetBrowserRect", {L"5", L"3", L"3", L"3", L"3"}}}));
}

// Past the hard bound a move that has nothing to merge into is dropped
// (a later one replaces it); what carries state is still taken.
TEST_F(CenterBacklog, PastTheHardBoundOnlyMovesThatCannotMergeAreDropped) {
  const size_t fillers = FillPast(kHardBoundBytes);
  std::vector<ExpectedCall> expected;
  for (int i = 0; i < 2000; ++i) {
    Send(cmd::InputEvent(1, WM_MOUSEMOVE, 0, i));  // follows a command that is no move: dropped
    Send(cmd::MoveBrowser(1, i, i, 10, 10));
    Case c = StateCommand(i);
    Send(c.command);
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
  }
  Send(cmd::Quit());
  expected.push_back({L"Quit", {}});
  Pump();
  EXPECT_TRUE(CallsAre(CallsAfter(fillers), expected));
}

// Past the memory bound every command but a quit is dropped; once the loop
// has caught up, everything is taken again.
TEST_F(CenterBacklog, PastTheMemoryBoundOnlyAQuitIsTaken) {
  const size_t fillers = FillToTheMemoryBound();
  Send(cmd::InputEvent(1, WM_KEYUP, VK_SPACE, 0));
  Send(cmd::GetCookies(1, "http://a/"));
  Send(cmd::CreateBrowser(3, parent_.Window(), "", 0, 0, 10, 10));
  Send(cmd::Quit());
  Pump();
  EXPECT_EQ(Count(L"SendScriptCallback") + Count(L"CloseBrowser"), fillers);
  EXPECT_TRUE(CallsAre(CallsAfter(fillers), {{L"Quit", {}}}));
  calls_.clear();
  Send(cmd::InputEvent(1, WM_KEYUP, VK_SPACE, 0));
  Send(cmd::Quit());
  Pump();
  EXPECT_TRUE(CallsAre(calls_, {Input(1, WM_KEYUP, VK_SPACE, 0), {L"Quit", {}}}));
}

// A cookie string is copied whole, whatever its size, while its copy fits
// below the memory bound; one that would pass it is dropped.
TEST_F(CenterBacklog, ACookieStringIsCopiedWholeWhileItFitsBelowTheMemoryBound) {
  const std::wstring large = L"Q=1;" + std::wstring(4 << 20, L'c');  // 8 MiB of UTF-16
  const std::wstring tooLarge(kMemoryBoundBytes / sizeof(wchar_t), L'c');
  Send(cmd::SetAccountCookies(large));
  Send(cmd::SetAccountCookies(tooLarge));
  Send(cmd::CloseBrowser(4));
  Pump();
  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(calls_[2].operation, L"SetCookieString");
  EXPECT_TRUE(calls_[2].args[0] == large) << "not copied whole";
  EXPECT_TRUE(CallsAre({calls_[0], calls_[3]}, {{L"SetCookie", {L"Q", kDomain, L"1"}}, {L"CloseBrowser", {L"4"}}}));
}

// Any process may post to the window. Neither a post of any private number
// nor a timer message of any id runs the waiting commands; the center's own
// wake-up does, once.
TEST_F(CenterBacklog, OnlyTheCentersOwnWakeUpRunsTheQueue) {
  Send(cmd::CloseBrowser(1));
  Send(cmd::Reload(2, true));
  const WPARAM values[] = {0, 1, 0x41414141, static_cast<WPARAM>(-1)};
  for (UINT message = WM_USER + 4097; message <= WM_USER + 4200; ++message) {
    if (message == WM_CMD_QUIT) continue;
    for (WPARAM value : values) CMsgCenter::WndProc(center_->GetWnd(), message, value, static_cast<LPARAM>(value));
  }
  for (WPARAM value : values) CMsgCenter::WndProc(center_->GetWnd(), WM_TIMER, value, 0);
  EXPECT_TRUE(calls_.empty());
  Pump();
  EXPECT_TRUE(CallsAre(calls_, {{L"CloseBrowser", {L"1"}}, {L"Reload", {L"2", L"1"}}}));
}

// A command whose operation runs a nested message loop, while the parent
// sends more (as it may while the host waits in a SendMessageW to it): the
// nested loop runs what waits, and everything runs once, in order.
TEST(CenterNestedLoop, CommandsRunInOrderWhenAnOperationPumps) {
  test_parent::TestParent parent;
  std::vector<ManagerCall> calls;
  HWND window = nullptr;
  bool nested = false;
  CefRefPtr<CMsgCenter> center = new CMsgCenter;
  center->SetBrowserMgr(new RecordingBrowserMgr([&](ManagerCall call) {
    calls.push_back(std::move(call));
    if (calls.size() != 1) return;
    nested = true;
    SendTo(window, cmd::CloseBrowser(4));
    SendTo(window, cmd::CloseBrowser(5));
    Pump();
    nested = false;
  }));
  center->SetCallBack(new FixedParentCallBack(parent.Window()));
  ASSERT_TRUE(center->Create());
  window = center->GetWnd();
  Pump();
  for (int32_t id = 1; id <= 3; ++id) SendTo(window, cmd::CloseBrowser(id));
  Pump();
  EXPECT_FALSE(nested);
  EXPECT_TRUE(CallsAre(calls, {{L"CloseBrowser", {L"1"}},
                               {L"CloseBrowser", {L"2"}},
                               {L"CloseBrowser", {L"3"}},
                               {L"CloseBrowser", {L"4"}},
                               {L"CloseBrowser", {L"5"}}}));
}

}  // namespace
