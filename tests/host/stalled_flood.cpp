#include "tests/host/stalled_flood.h"

#include <algorithm>
#include <climits>

#include "support/test_server.h"
#include "tests/parent/record_fuzzer.h"

using namespace test_parent;
using testing_support::TestServer;

namespace host_tests {
namespace {

constexpr int32_t kCookieRequest = 8675309;
constexpr int kWidth = 400, kHeight = 300;
constexpr LPARAM kInside = MAKELPARAM(100, 100);
constexpr WPARAM kKey = 'A';  // without a WM_CHAR it types nothing

// The next fuzzed record that is shorter than a record, of any id but the
// cookie commands' (a short one of theirs may still hold a terminated
// string): malformed for every command that reads a record.
Command NextMalformed(RecordFuzzer& fuzzer) {
  for (;;) {
    Command command = fuzzer.Next();
    if (command.id == CMD_SET_ACCOUNT_COOKIES || command.id == CMD_CLEAR_COOKIES) continue;
    if (command.nullData || command.payload.size() < sizeof(ChannelRecord)) return command;
  }
}

// The i-th valid event: a move, a button down, a move, the button up, a
// key down, the key up.
void SendValid(HostSession& host, int32_t browserId, int i, FloodFigures& figures) {
  const LPARAM at = MAKELPARAM(60 + i % 200, 60 + (i / 200) % 150);
  switch (i % 6) {
    case 0: case 2: host.Input(browserId, WM_MOUSEMOVE, i % 6 ? MK_LBUTTON : 0, at); break;
    case 1: host.Input(browserId, WM_LBUTTONDOWN, MK_LBUTTON, at); break;
    case 3:
      host.Input(browserId, WM_LBUTTONUP, 0, at);
      ++figures.buttonUps;
      break;
    case 4: host.Input(browserId, WM_KEYDOWN, kKey, 0x00000001); break;
    default:
      host.Input(browserId, WM_KEYUP, kKey, static_cast<LPARAM>(0xC0000001));
      ++figures.keyUps;
      break;
  }
}

std::string UpsTitle(const FloodFigures& figures) {
  return "ups " + std::to_string(figures.buttonUps) + " " + std::to_string(figures.keyUps);
}

}  // namespace

FloodFigures FloodWhileTheParentStalls(HostSession& host, int32_t browserId, int validEvents, int malformedRecords,
                                       DWORD catchUpMs) {
  TestParent& parent = host.Parent();
  FloodFigures figures;
  // The cookie writes reload the tab with the smallest id: one without a
  // browser, so that the page keeps its counts.
  parent.Send(cmd::MoveBrowser(INT_MIN, 0, 0, 1, 1));
  if (!host.CreateBrowser(browserId, 0, 0, kWidth, kHeight) ||
      !host.Load(browserId, TestServer::Get().Url("/ups.html"))) {
    return figures;
  }
  host.Input(browserId, WM_SETFOCUS, 0, 0);
  host.Input(browserId, WM_LBUTTONDOWN, MK_LBUTTON, kInside);
  host.Input(browserId, WM_LBUTTONUP, 0, kInside);
  ++figures.buttonUps;
  if (!host.WaitForTitle(browserId, UpsTitle(figures), 30000)) return figures;
  // The account's cookies, for the request behind the flood to find; a
  // request answers only once they are written.
  parent.Send(cmd::SetAccountCookies(L"Q=flood;T=" + std::to_wstring(validEvents) + L";"));
  bool written = false;
  for (int32_t request = 1; !written && request <= 30; ++request) {
    written = host.CookiesOf(kCookieRequest - request, TestServer::Get().Url("/"), 1000).has_value();
  }
  if (!written) return figures;
  parent.WaitForQuiet(500);
  figures.idleMemory = figures.mostMemory = host.HostMemory();

  parent.StopPumping();
  parent.Clear();
  // Its title's notification holds the host's main thread.
  host.Input(browserId, WM_LBUTTONDOWN, MK_LBUTTON, kInside);
  host.Input(browserId, WM_LBUTTONUP, 0, kInside);
  ++figures.buttonUps;
  Sleep(500);
  RecordFuzzer fuzzer(20261221);
  const ULONGLONG start = GetTickCount64();
  int64_t malformedSent = 0, sent = 0;
  for (int i = 0; i < validEvents || malformedSent < malformedRecords; ++i) {
    if (i < validEvents) SendValid(host, browserId, i, figures);
    // The malformed records spread evenly among the valid ones.
    const int64_t due = validEvents ? int64_t{malformedRecords} * (i + 1) / validEvents : malformedRecords;
    for (; malformedSent < std::min<int64_t>(due, malformedRecords); ++malformedSent) {
      parent.Send(NextMalformed(fuzzer));
      if (++sent % 1000 == 0) figures.mostMemory = std::max(figures.mostMemory, host.HostMemory());
    }
    if (++sent % 1000 == 0) figures.mostMemory = std::max(figures.mostMemory, host.HostMemory());
  }
  parent.Send(cmd::GetCookies(kCookieRequest, TestServer::Get().Url("/")));
  figures.sendSeconds = (GetTickCount64() - start) / 1000.0;
  figures.mostMemory = std::max(figures.mostMemory, host.HostMemory());

  const ULONGLONG resumed = GetTickCount64();
  parent.ResumePumping();
  const std::string all = UpsTitle(figures);
  figures.everyUpSeen = parent
                            .WaitFor(NTF_TITLE_CHANGED, catchUpMs,
                                     [&](const Received& r) {
                                       return r.Record().browserId == browserId && r.Text() == all;
                                     })
                            .has_value();
  figures.catchUpSeconds = (GetTickCount64() - resumed) / 1000.0;
  const std::optional<Received> answer = parent.WaitFor(NTF_COOKIES, catchUpMs, ForBrowser(kCookieRequest));
  figures.cookiesAnswered = answer.has_value();
  if (answer) figures.cookies = answer->Text();
  return figures;
}

}  // namespace host_tests
