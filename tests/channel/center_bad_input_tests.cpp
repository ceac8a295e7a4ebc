// Bad input from a real parent process. Windows copies exactly cbData bytes
// into the center's process, so a read past cbData would fault or read
// foreign memory; the center takes a short payload as zero-extended (missing
// bytes are 0, text without a terminator ends at cbData) and a null lpData
// as an empty payload. Afterwards it still answers correctly.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "channel/account_cookies.h"
#include "tests/channel/shared_center.h"
#include "tests/channel/expected_calls.h"

using namespace test_parent;

namespace {

// What a payload of `size` bytes, every one 'A' (0x41), reads as.
struct FilledPayload {
  DWORD size;
  int32_t code;           // bytes 0-3
  int32_t field;          // param1 .. width, each four bytes 0x41
  int32_t height;         // bytes 41024-41027
  size_t textBytes;       // of text, which has no terminator
  std::wstring wideAt0;   // the UTF-16 string from byte 0
  std::wstring wideAt4;   // and from byte 4
};

std::wstring N(int64_t value) { return std::to_wstring(value); }

// The catalogue applied to a filled payload.
std::vector<ExpectedCall> CallsFor(ULONG_PTR id, const FilledPayload& p) {
  const std::wstring f = N(p.field), text(p.textBytes, L'A');
  const std::wstring right = N(static_cast<int32_t>(static_cast<uint32_t>(p.field) * 2));
  const std::wstring bottom = N(static_cast<int32_t>(static_cast<uint32_t>(p.field) + static_cast<uint32_t>(p.height)));
  switch (id) {
    case CMD_QUIT: return {{L"Quit", {}}};
    case CMD_LOAD_URL: return {{L"LoadUrl", {f, L""}}};  // "AAAA" decodes to NUL bytes: an empty URL
    case CMD_SET_ACCOUNT_COOKIES:
      return {{L"SetCookie", {L"Q", kDomain, L""}},
              {L"SetCookie", {L"T", kDomain, L""}},
              {L"SetCookieString", {p.wideAt0}}};
    case CMD_CLEAR_COOKIES: return {{L"ClearCookies", {p.wideAt4}}};
    case CMD_NOTIFY_MOVE: return {{L"NotifyMoveOrResizeStarted", {f}}};
    case CMD_CREATE_BROWSER:
      return {{L"CreateBrowser", {f, f, text, f, f, f, right, bottom}},
              {L"SetBrowserRect", {f, f, f, f, N(p.height)}}};
    case CMD_CLOSE_BROWSER: return {{L"CloseBrowser", {f}}};
    case CMD_INPUT_EVENT:
      return {{L"HandleInputMessage", {f, N(static_cast<uint32_t>(p.code)), N(static_cast<uint32_t>(p.field)), f}}};
    case CMD_MOVE_BROWSER: return {{L"SetBrowserRect", {f, f, f, f, N(p.height)}}};
    case CMD_RELOAD: return {{L"Reload", {f, f}}};
    case CMD_SCRIPT_CALLBACK:
      return {{L"SendScriptCallback", {f, std::wstring(std::min<size_t>(p.textBytes, 40959), L'A')}}};
    case CMD_GET_COOKIES: return {{L"GetCookies", {f, text}}};
    default: return {};
  }
}

class CenterBadInput : public SharedCenterWithBaseline {
 protected:
  void TearDown() override {
    if (!center_->Ready()) return;
    // Whatever came before, the center still answers correctly.
    EXPECT_EQ(center_->Send(cmd::LoadUrl(5, "http://ok/")), 0);
    EXPECT_EQ(center_->Barrier(), baseline_) << "heap blocks left behind";
    EXPECT_TRUE(CallsAre(center_->TakeCalls(), {{L"LoadUrl", {L"5", L"http://ok/"}}}));
  }

  std::vector<ManagerCall> Run(const Command& command) {
    EXPECT_EQ(center_->Send(command), 0);
    EXPECT_TRUE(center_->Barrier());
    return center_->TakeCalls();
  }
};

constexpr int32_t kAAAA = 0x41414141;

TEST_F(CenterBadInput, EveryIdTakesAnyPayloadSizeAsZeroExtended) {
  const std::wstring units(50000, L'\u4141');  // two 'A' bytes make one UTF-16 unit
  const FilledPayload sizes[] = {
      {0, 0, 0, 0, 0, L"", L""},
      {1, 0x41, 0, 0, 0, L"A", L""},  // a lone last byte is a unit with a missing high byte
      {41027, kAAAA, kAAAA, 0x414141, 40994, units.substr(0, 20513) + L"A", units.substr(0, 20511) + L"A"},
      {41028, kAAAA, kAAAA, kAAAA, 40994, units.substr(0, 20514), units.substr(0, 20512)},
      {100000, kAAAA, kAAAA, kAAAA, 40994, units, units.substr(0, 49998)},
  };
  for (const FilledPayload& payload : sizes) {
    for (ULONG_PTR id : kInboundIds) {
      const Command command = RawCommand(id, std::vector<uint8_t>(payload.size, 'A'));
      EXPECT_TRUE(CallsAre(Run(command), CallsFor(id, payload))) << "id " << id << ", " << payload.size << " bytes";
    }
  }
}

TEST_F(CenterBadInput, NullDataIsAnEmptyPayload) {
  for (ULONG_PTR id : kInboundIds) {
    EXPECT_TRUE(CallsAre(Run(NullDataCommand(id, sizeof(ChannelRecord))), CallsFor(id, FilledPayload{}))) << id;
  }
}

// A record whose text field has no terminator, followed by a non-zero
// padding byte: the text ends at the field's bound, the padding is not text.
TEST_F(CenterBadInput, UnterminatedTextEndsAtItsBound) {
  ChannelRecord record = MakeRecord(4);
  memset(record.text, 'B', sizeof(record.text));
  record.padding = 'C';
  const std::wstring bound(40994, L'B');
  EXPECT_TRUE(CallsAre(Run(RecordCommand(CMD_GET_COOKIES, record)), {{L"GetCookies", {L"4", bound}}}));
  EXPECT_TRUE(CallsAre(Run(RecordCommand(CMD_SCRIPT_CALLBACK, record)),
                       {{L"SendScriptCallback", {L"4", std::wstring(40959, L'B')}}}));
  EXPECT_TRUE(CallsAre(Run(RecordCommand(CMD_CREATE_BROWSER, record)),
                       {{L"CreateBrowser", {L"4", L"0", bound, L"0", L"0", L"0", L"0", L"0"}},
                        {L"SetBrowserRect", {L"4", L"0", L"0", L"0", L"0"}}}));
  // Cut off inside the text itself: the browser id lies beyond the cut.
  const Command cut = RecordCommand(CMD_GET_COOKIES, record).Resized(1000);
  EXPECT_TRUE(CallsAre(Run(cut), {{L"GetCookies", {L"0", std::wstring(996, L'B')}}}));
}

TEST_F(CenterBadInput, InvalidUtf8BecomesReplacementCharacters) {
  const std::string invalid = "\xFF" "a\xC3(";
  EXPECT_TRUE(CallsAre(Run(cmd::GetCookies(1, invalid)), {{L"GetCookies", {L"1", L"\uFFFDa\uFFFD("}}}));
  EXPECT_TRUE(CallsAre(Run(cmd::LoadUrl(1, invalid)), {{L"LoadUrl", {L"1", L"\uFFFDa\uFFFD("}}}));
  // The script callback's bound cuts the last character in half.
  const std::string text = std::string(40958, 'x') + "\xC3\xA9";
  EXPECT_TRUE(CallsAre(Run(cmd::ScriptCallback(1, text)),
                       {{L"SendScriptCallback", {L"1", std::wstring(40958, L'x') + L"\uFFFD"}}}));
}

TEST_F(CenterBadInput, UnpairedSurrogatesPassUnchanged) {
  const std::wstring cookies = L"Q=\xD800x;T=\xDC00;";
  EXPECT_TRUE(CallsAre(Run(cmd::SetAccountCookies(cookies)),
                       {{L"SetCookie", {L"Q", kDomain, L"\xD800x"}},
                        {L"SetCookie", {L"T", kDomain, L"\xDC00"}},
                        {L"SetCookieString", {cookies}}}));
  EXPECT_TRUE(CallsAre(Run(cmd::ClearCookies(L"\xDFFF\xD800")), {{L"ClearCookies", {L"\xDFFF\xD800"}}}));
}

// Thousands of malformed commands of every id and many sizes, back to back.
TEST_F(CenterBadInput, AFloodOfMalformedCommandsLeavesNothingBehind) {
  const DWORD sizes[] = {0, 1, 2, 3, 5, 4000, 41008, 41011, 41027, 70000};
  uint32_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    const ULONG_PTR id = kInboundIds[(state >> 8) % std::size(kInboundIds)];
    std::vector<uint8_t> bytes(sizes[(state >> 16) % std::size(sizes)]);
    for (uint8_t& byte : bytes) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<uint8_t>(state >> 24);
    }
    ASSERT_EQ(center_->Send(RawCommand(id, std::move(bytes))), 0);
  }
  ASSERT_TRUE(center_->Barrier());
  center_->TakeCalls();
}

// Any process may post to the message window. Posts of the private numbers
// run nothing and free nothing (WM_CMD_QUIT, which the watchdog posts, is
// left out): no post carries a command.
TEST_F(CenterBadInput, ForeignPostsOfPrivateNumbersRunNothing) {
  int32_t somewhereElse = 7;
  const LPARAM values[] = {0, 1, 0x41414141, reinterpret_cast<LPARAM>(&somewhereElse)};
  for (UINT message = WM_CMD_FIRST; message <= WM_CMD_LAST; ++message) {
    if (message == WM_CMD_QUIT) continue;
    for (LPARAM value : values) {
      ASSERT_TRUE(PostMessageW(center_->Center(), message, static_cast<WPARAM>(value), value)) << message;
    }
  }
  ASSERT_TRUE(center_->Barrier());
  EXPECT_TRUE(center_->TakeCalls().empty());
}

}  // namespace
