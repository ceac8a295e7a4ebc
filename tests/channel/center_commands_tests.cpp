// Commands from a real parent process reaching a message center in another
// process: each in-bound id ends in the right manager operation with the
// right arguments, in one dispatch of the child's loop, outside the parent's
// SendMessageW, with every heap block freed afterwards.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "channel/account_cookies.h"
#include "channel/channel_record.h"
#include "tests/channel/shared_center.h"
#include "tests/channel/expected_calls.h"

using namespace test_parent;

namespace {

// Decimal text of the handle's value, the form in which a recorded CreateBrowser call gives its
// parent window; null becomes "0".
std::wstring Handle(HWND window) { return std::to_wstring(reinterpret_cast<intptr_t>(window)); }

class CenterCommands : public SharedCenterWithBaseline {
 protected:
  // Sends `command`, waits until the child has run it, and returns its calls.
  std::vector<ManagerCall> Run(const Command& command) {
    EXPECT_EQ(center_->Send(command), 0);
    // Send returns before the command has run, so the calls are complete only once the barrier,
    // queued behind it, is reported. A barrier that times out gives nullopt instead of a count.
    EXPECT_EQ(center_->Barrier(), baseline_) << "heap blocks left behind by id " << command.id;
    return center_->TakeCalls();
  }
};

TEST_F(CenterCommands, EachCommandEndsInItsManagerOperations) {
  const HWND parent = center_->Parent().Window();
  // Arguments arrive as decimal text. A browser at 10, 20 sized 300 by 200 is created with edges
  // 310 and 220 but then placed by width and height. MAKELPARAM(5, 6) is 6 * 65536 + 5 = 393221,
  // and -7864320 read as unsigned 32 bits is 4294967296 - 7864320 = 4287102976. Text that is not
  // Base64 still ends in a LoadUrl, with an empty URL, and a missing Q still sets its cookie, to
  // an empty value.
  const struct {
    Command command;
    std::vector<ExpectedCall> calls;
  } cases[] = {
      {cmd::Quit(), {{L"Quit", {}}}},
      {cmd::LoadUrl(7, "http://127.0.0.1/\xC3\xA4?q=1"), {{L"LoadUrl", {L"7", L"http://127.0.0.1/\u00E4?q=1"}}}},
      {cmd::LoadUrlText(7, ""), {{L"LoadUrl", {L"7", L""}}}},
      {cmd::LoadUrlText(7, "no Base64!"), {{L"LoadUrl", {L"7", L""}}}},
      {cmd::SetAccountCookies(L"Q=qv;T=tv;"),
       {{L"SetCookie", {L"Q", kDomain, L"qv"}},
        {L"SetCookie", {L"T", kDomain, L"tv"}},
        {L"SetCookieString", {L"Q=qv;T=tv;"}}}},
      {cmd::SetAccountCookies(L"T=tv;"),
       {{L"SetCookie", {L"Q", kDomain, L""}},
        {L"SetCookie", {L"T", kDomain, L"tv"}},
        {L"SetCookieString", {L"T=tv;"}}}},
      {cmd::ClearCookies(L"every one"), {{L"ClearCookies", {L"every one"}}}},
      {cmd::NotifyMove(3), {{L"NotifyMoveOrResizeStarted", {L"3"}}}},
      {cmd::CreateBrowser(7, parent, "about:blank", 10, 20, 300, 200),
       {{L"CreateBrowser", {L"7", Handle(parent), L"about:blank", L"1", L"10", L"20", L"310", L"220"}},
        {L"SetBrowserRect", {L"7", L"10", L"20", L"300", L"200"}}}},
      {cmd::CreateBrowser(8, nullptr, "", -5, -6, 0, 0, false),
       {{L"CreateBrowser", {L"8", L"0", L"", L"0", L"-5", L"-6", L"-5", L"-6"}},
        {L"SetBrowserRect", {L"8", L"-5", L"-6", L"0", L"0"}}}},
      {cmd::CloseBrowser(7), {{L"CloseBrowser", {L"7"}}}},
      {cmd::InputEvent(7, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6)),
       {{L"HandleInputMessage", {L"7", L"513", L"1", L"393221"}}}},
      // 32-bit wParam and lParam: wParam is unsigned, lParam signed.
      {cmd::InputEvent(7, WM_MOUSEWHEEL, -7864320, -1),
       {{L"HandleInputMessage", {L"7", L"522", L"4287102976", L"-1"}}}},
      {cmd::MoveBrowser(7, -5, 6, 7, 8), {{L"SetBrowserRect", {L"7", L"-5", L"6", L"7", L"8"}}}},
      {cmd::Reload(7, true), {{L"Reload", {L"7", L"1"}}}},
      {cmd::Reload(7, false), {{L"Reload", {L"7", L"0"}}}},
      {cmd::ScriptCallback(7, "{\"answer\":\"\xE2\x82\xAC\"}"),
       {{L"SendScriptCallback", {L"7", L"{\"answer\":\"\u20AC\"}"}}}},
      {cmd::GetCookies(42, "http://account.localhost/"), {{L"GetCookies", {L"42", L"http://account.localhost/"}}}},
  };
  for (const auto& c : cases) {
    const std::vector<ManagerCall> calls = Run(c.command);
    EXPECT_TRUE(CallsAre(calls, c.calls)) << "id " << c.command.id;
    // With no calls this loop does not run, so calls.front() is never reached on an empty vector.
    for (const ManagerCall& call : calls) {
      EXPECT_FALSE(call.inSend) << "ran inside the parent's SendMessageW: " << c.command.id;
      // Operations of one command must share the first one's dispatch number; otherwise another
      // message could run between CreateBrowser and its SetBrowserRect.
      EXPECT_EQ(call.dispatch, calls.front().dispatch) << "not one dispatch: " << c.command.id;
    }
  }
}

TEST_F(CenterCommands, UnknownIdsAndUnusedPrivateNumbersDoNothing) {
  // The last id equals CMD_QUIT in its low 32 bits, so on a 64-bit build it does nothing only if
  // the center compares the whole ULONG_PTR.
  for (ULONG_PTR id : {0ull, 1ull, 108ull, 111ull, 116ull, 122ull, 127ull, 140ull, 5121ull, 5132ull, 0xFFFFFFFFull,
                       (1ull << 32) | CMD_QUIT}) {
    EXPECT_TRUE(CallsAre(Run(RecordCommand(id, MakeRecord(7, "x"))), {})) << "id " << id;
  }
  // These go to the center's window as message numbers of their own, not as WM_COPYDATA. Those
  // below 0x8000 lie in the range private to a window class, and 0xC000 is the first number
  // RegisterWindowMessage can give.
  for (UINT number : {5122u, 5123u, 5129u, 5136u, 5200u, 0xC000u}) {
    EXPECT_TRUE(PostMessageW(center_->Center(), number, 0, 0));
  }
  // The posted numbers are ahead of this command's barrier in the child's queue, so a call made by
  // one of them would show here as an extra.
  EXPECT_TRUE(CallsAre(Run(cmd::CloseBrowser(1)), {{L"CloseBrowser", {L"1"}}}));
}

// Several thousand commands in a row, sent as fast as the parent can while
// the center's thread runs them: every one runs, in order, and nothing is
// left on the heap.
TEST_F(CenterCommands, AFloodRunsEveryCommandInOrder) {
  constexpr int kCommands = 4000;
  for (int i = 0; i < kCommands; ++i) {
    // The browser id is i in both kinds, so args[0] later tells the position: 3 sends
    // CloseBrowser(3), 4 sends MoveBrowser(4, 4, -4, 1, 2).
    const Command command = i % 2 ? cmd::CloseBrowser(i) : cmd::MoveBrowser(i, i, -i, 1, 2);
    ASSERT_EQ(center_->Send(command), 0);
  }
  ASSERT_EQ(center_->Barrier(), baseline_);
  const std::vector<ManagerCall> calls = center_->TakeCalls();
  // Fatal, because the loop below indexes calls up to kCommands.
  ASSERT_EQ(calls.size(), static_cast<size_t>(kCommands));
  for (int i = 0; i < kCommands; ++i) {
    EXPECT_EQ(calls[i].operation, i % 2 ? L"CloseBrowser" : L"SetBrowserRect");
    EXPECT_EQ(calls[i].args[0], std::to_wstring(i));
  }
  EXPECT_TRUE(CallsAre(Run(cmd::LoadUrl(9, "http://a/")), {{L"LoadUrl", {L"9", L"http://a/"}}}));
}

// Without a manager each command's payload is freed and nothing runs.
TEST(CenterWithoutManager, FreesEveryPayloadAndRunsNothing) {
  CenterProcess center(CenterOptions{.manager = false});
  ASSERT_TRUE(center.Ready());
  const std::optional<int64_t> before = center.Barrier();
  // Must hold a value: two failed barriers would both be nullopt and compare equal below.
  ASSERT_TRUE(before);
  const HWND parent = center.Parent().Window();
  for (const Command& command :
       {cmd::Quit(), cmd::LoadUrl(1, "http://a/"), cmd::SetAccountCookies(L"Q=1;T=2;"), cmd::ClearCookies(),
        cmd::NotifyMove(1), cmd::CreateBrowser(1, parent, "about:blank", 0, 0, 10, 10), cmd::CloseBrowser(1),
        cmd::InputEvent(1, WM_KEYDOWN, VK_F5, 0), cmd::MoveBrowser(1, 0, 0, 5, 5), cmd::Reload(1, false),
        cmd::ScriptCallback(1, "x"), cmd::GetCookies(1, "http://a/")}) {
    EXPECT_EQ(center.Send(command), 0);
  }
  EXPECT_EQ(center.Barrier(), before);
  EXPECT_TRUE(CallsAre(center.TakeCalls(), {}));
  EXPECT_EQ(center.Parent().CountOf(center_probe::kCall), 0u);
}

}  // namespace
