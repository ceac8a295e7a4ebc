// The message center in the test's own process, for what only an in-process
// caller can do: hand the window procedure a null lParam or a null lpData
// with a size (Windows never carries either across processes), call
// OnCopyData on a center whose window is gone, and release a center with
// commands still queued.

#include <windows.h>

#include <gtest/gtest.h>

#include "channel/msg_center.h"
#include "tests/channel/center_here.h"
#include "tests/channel/expected_calls.h"
#include "tests/channel/heap_blocks.h"

namespace {

bool ThreadMessageQueued() {
  MSG message;
  return PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE) != FALSE;
}

LRESULT SendCopyData(HWND window, ULONG_PTR id, void* data, DWORD size) {
  COPYDATASTRUCT copy{id, size, data};
  return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

TEST_F(CenterHere, CopyDataWithoutLParamAnswersZeroAndRunsNothing) {
  EXPECT_EQ(SendMessageW(center_->GetWnd(), WM_COPYDATA, 0, 0), 0);
  Pump();
  EXPECT_TRUE(CallsAre(calls_, {}));
}

TEST_F(CenterHere, NullDataIsAnEmptyPayloadWhateverSizeItClaims) {
  const struct {
    ULONG_PTR id;
    std::vector<ExpectedCall> calls;
  } cases[] = {
      {CMD_CREATE_BROWSER,
       {{L"CreateBrowser", {L"0", L"0", L"", L"0", L"0", L"0", L"0", L"0"}},
        {L"SetBrowserRect", {L"0", L"0", L"0", L"0", L"0"}}}},
      {CMD_SET_ACCOUNT_COOKIES,
       {{L"SetCookie", {L"Q", kDomain, L""}}, {L"SetCookie", {L"T", kDomain, L""}}, {L"SetCookieString", {L""}}}},
      {CMD_CLEAR_COOKIES, {{L"ClearCookies", {L""}}}},
      {CMD_LOAD_URL, {{L"LoadUrl", {L"0", L""}}}},
      {CMD_SCRIPT_CALLBACK, {{L"SendScriptCallback", {L"0", L""}}}},
  };
  for (const auto& c : cases) {
    calls_.clear();
    EXPECT_EQ(SendCopyData(center_->GetWnd(), c.id, nullptr, sizeof(ChannelRecord)), 0);
    Pump();
    EXPECT_TRUE(CallsAre(calls_, c.calls)) << "id " << c.id;
  }
}

TEST_F(CenterHere, PlainWindowMessagesAnswerZeroAndRunNothing) {
  for (UINT message : {static_cast<UINT>(WM_NULL), static_cast<UINT>(WM_USER), 5120u, 5122u, 5129u, 5136u}) {
    EXPECT_EQ(SendMessageW(center_->GetWnd(), message, 1, 2), 0) << message;
  }
  Pump();
  EXPECT_TRUE(CallsAre(calls_, {}));
}

TEST_F(CenterHere, ANullCallBackKeepsTheParentWindow) {
  center_->SetCallBack(nullptr);
  center_->NotifyFramePainted(5);
  const auto painted = parent_.WaitFor(NTF_FRAME_PAINTED, 0);
  ASSERT_TRUE(painted);
  EXPECT_EQ(painted->Record().browserId, 5);
}

// A command that no wake-up can run (the window is gone, or was never made)
// is freed at once; a center without a window must not post to the thread
// instead, where nothing would run it.
TEST_F(CenterHere, CommandsThatNoWakeUpCanRunAreFreedAtOnce) {
  ChannelRecord record{};
  record.browserId = 3;
  CefRefPtr<CMsgCenter> neverCreated = new CMsgCenter;
  ASSERT_TRUE(DestroyWindow(center_->GetWnd()));
  const int64_t before = LiveHeapBlocks();
  for (ULONG_PTR id : kInboundIds) {
    COPYDATASTRUCT copy{id, sizeof(record), &record};
    center_->OnCopyData(&copy);
    neverCreated->OnCopyData(&copy);
    EXPECT_EQ(LiveHeapBlocks(), before) << "id " << id;
  }
  EXPECT_FALSE(ThreadMessageQueued());
  Pump();
  EXPECT_TRUE(CallsAre(calls_, {}));
}

TEST_F(CenterHere, ReleasingACenterFreesItsQueuedCommandsAndItsWindow) {
  ChannelRecord record{};
  const int64_t before = LiveHeapBlocks();
  HWND window = nullptr;
  {
    CefRefPtr<CMsgCenter> center = new CMsgCenter;
    center->SetBrowserMgr(new RecordingBrowserMgr([this](ManagerCall call) { calls_.push_back(std::move(call)); }));
    ASSERT_TRUE(center->Create());
    window = center->GetWnd();
    for (ULONG_PTR id : {110, 117, 120, 121}) SendCopyData(window, id, &record, sizeof(record));
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(LiveHeapBlocks(), before);
  Pump();
  EXPECT_TRUE(CallsAre(calls_, {}));
}

}  // namespace
