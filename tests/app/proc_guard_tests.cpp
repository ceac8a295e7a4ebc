// The parent watchdog against a real parent process: a copy of this test
// executable in the child mode "watched_parent" owns the watched window.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "app/proc_guard.h"
#include "channel/msg_center.h"
#include "support/child_mode.h"
#include "support/message_pump.h"
#include "support/process.h"
#include "tests/channel/recording_browser_mgr.h"
#include "tests/parent/test_parent.h"

namespace {

constexpr ULONG_PTR kAnnounceWindow = 1;  // the parent's window, as int64, to the test's window
constexpr UINT kDestroyWindow = WM_APP + 1;

LRESULT CALLBACK WatchedParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDestroyWindow) {
    DestroyWindow(hWnd);
    return 0;
  }
  return DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

// The parent application: a window of its own, announced to the test, and a
// loop that ends (and with it the process) on a thread WM_QUIT. Its window
// may go first while the process runs on.
TEST_CHILD_MODE(watched_parent) {
  const HWND test = reinterpret_cast<HWND>(static_cast<intptr_t>(_wtoi64(args.at(0).c_str() + wcslen(L"--hPWnd="))));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WatchedParentProc;
  windowClass.lpszClassName = L"WatchedParent";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, L"WatchedParent", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  int64_t value = reinterpret_cast<intptr_t>(window);
  COPYDATASTRUCT announce{kAnnounceWindow, sizeof(value), &value};
  SendMessageW(test, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&announce));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

namespace {

// What the watchdog's callback saw; reset by each test.
std::atomic<int> g_fired{0};
std::atomic<DWORD> g_firedOn{0};

// As the host's quit callback: its user data is the message window.
void PostQuitToMessageWindow(void* messageWindow) {
  ++g_fired;
  g_firedOn = GetCurrentThreadId();
  PostMessageW(static_cast<HWND>(messageWindow), WM_CMD_QUIT, 0, 0);
}

DWORD ExitCodeOf(HANDLE thread) {
  DWORD code = STILL_ACTIVE;
  GetExitCodeThread(thread, &code);
  return code;
}

class WatchedParent : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fired = 0;
    g_firedOn = 0;
    ASSERT_TRUE(announcements_.Program().Start(testing_support::SelfPath(),
                                               {L"--child=watched_parent", announcements_.WindowArgument()}));
    const auto announced = announcements_.WaitFor(kAnnounceWindow);
    ASSERT_TRUE(announced) << "the parent process did not announce its window";
    window_ = reinterpret_cast<HWND>(static_cast<intptr_t>(announced->Int32At(0)));
    parentThread_ = GetWindowThreadProcessId(window_, nullptr);
    center_ = new CMsgCenter;
    center_->SetBrowserMgr(new RecordingBrowserMgr([this](ManagerCall call) { calls_.push_back(call.operation); }));
    ASSERT_TRUE(center_->Create());
  }

  // The parent process ends by itself.
  void EndParent() {
    PostThreadMessageW(parentThread_, WM_QUIT, 0, 0);
    ASSERT_EQ(announcements_.Program().WaitForExit(10000), 0u);
  }

  // Runs the message window until `calls` calls have reached the manager.
  void PumpUntil(size_t calls, DWORD timeoutMs) {
    testing_support::PumpUntil([&] { return calls_.size() >= calls; }, timeoutMs);
  }

  test_parent::TestParent announcements_;
  HWND window_ = nullptr;
  DWORD parentThread_ = 0;
  CefRefPtr<CMsgCenter> center_;
  std::vector<std::wstring> calls_;
  CProcGuard guard_;
};

TEST_F(WatchedParent, ExitFiresOnceOnTheWatchdogThreadAndQuitReachesTheMessageWindow) {
  ASSERT_TRUE(guard_.Start(window_, 0, PostQuitToMessageWindow, center_->GetWnd()));
  const DWORD watchdog = GetThreadId(guard_.Thread());
  EndParent();
  PumpUntil(1, 10000);
  EXPECT_EQ(calls_, std::vector<std::wstring>{L"Quit"});
  EXPECT_EQ(g_fired, 1);
  EXPECT_EQ(g_firedOn, watchdog);
  ASSERT_EQ(WaitForSingleObject(guard_.Thread(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(guard_.Thread()), 0u);
  guard_.Stop();
  guard_.Stop();
  EXPECT_EQ(guard_.Thread(), nullptr);
  PumpUntil(2, 300);
  EXPECT_EQ(g_fired, 1);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(WatchedParent, ADestroyedWindowOfARunningParentChangesNothing) {
  ASSERT_TRUE(guard_.Start(window_, 0, PostQuitToMessageWindow, center_->GetWnd()));
  SendMessageW(window_, kDestroyWindow, 0, 0);
  ASSERT_FALSE(IsWindow(window_));
  EXPECT_EQ(WaitForSingleObject(guard_.Thread(), 1000), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(g_fired, 0);
  // Still watching the process:
  EndParent();
  EXPECT_EQ(WaitForSingleObject(guard_.Thread(), 5000), WAIT_OBJECT_0);
  EXPECT_EQ(g_fired, 1);
}

// The 500 ms bound is for a thread that does not end: one that waits ends at
// once, without calling back.
TEST_F(WatchedParent, StopWhileWaitingEndsTheThreadWellWithinItsBound) {
  ASSERT_TRUE(guard_.Start(window_, 0, PostQuitToMessageWindow, center_->GetWnd()));
  HANDLE thread = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), guard_.Thread(), GetCurrentProcess(), &thread, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  const auto start = std::chrono::steady_clock::now();
  guard_.Stop();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::milliseconds(250));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(thread), 0u);
  CloseHandle(thread);
  EXPECT_EQ(guard_.Thread(), nullptr);
  EndParent();
  PumpUntil(1, 300);
  EXPECT_EQ(g_fired, 0);
  EXPECT_TRUE(calls_.empty());
}

}  // namespace

// Without a parent to watch the thread ends at once with an error.
TEST(ProcGuard, EndsAtOnceWhenThereIsNothingToWatch) {
  HWND gone = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  const struct {
    HWND window;
    uint32_t processId;
    DWORD exitCode;
  } cases[] = {
      {nullptr, 0, 0x80070057},  // E_INVALIDARG
      {gone, 0, 0x80070057},
      {nullptr, 0xFFFFFFFC, static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER))},  // no such process
  };
  for (const auto& c : cases) {
    g_fired = 0;
    CProcGuard guard;
    ASSERT_TRUE(guard.Start(c.window, c.processId, PostQuitToMessageWindow, nullptr));
    ASSERT_EQ(WaitForSingleObject(guard.Thread(), 5000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(guard.Thread()), c.exitCode) << c.processId;
    EXPECT_EQ(g_fired, 0);
  }
  EXPECT_EQ(CProcGuard::ThreadProc(nullptr), 0xFFFFFFFFu);
  CProcGuard idle;
  idle.Stop();
  EXPECT_EQ(idle.Thread(), nullptr);
}
