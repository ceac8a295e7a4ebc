#pragma once

// A flood of the parent's commands while the host's main thread waits in a
// SendMessageW to a parent that has stopped taking messages: valid input
// events (mouse moves, buttons and keys going down and up) amid malformed
// records, then a CMD_GET_COOKIES of the account's cookies behind them.
// Once the parent takes messages again, the page must have seen every
// button and key go up, and the cookie request must be answered. Shared by
// the end-to-end test and the benchmark.

#include <cstddef>
#include <string>

#include "tests/host/host_session.h"

namespace host_tests {

struct FloodFigures {
  size_t idleMemory = 0;  // the host's working set before the flood
  size_t mostMemory = 0;  // its largest working set seen during the flood
  double sendSeconds = 0;
  int buttonUps = 0;  // sent, the focusing click's included
  int keyUps = 0;
  bool everyUpSeen = false;  // the page counted them all
  double catchUpSeconds = 0;  // from resuming until the page counted them all
  bool cookiesAnswered = false;
  std::string cookies;  // the answer's text
};

// Shows ups.html in browser `browserId` of `host` (an install with
// TestServerAccountIni()) and sets the account's cookies, stalls the
// parent, sends `validEvents` input events amid `malformedRecords` records
// of the record fuzzer that are shorter than a record, then the cookie
// request, and resumes the parent. Waits up to `catchUpMs` for the page and the answer.
FloodFigures FloodWhileTheParentStalls(HostSession& host, int32_t browserId, int validEvents, int malformedRecords,
                                       DWORD catchUpMs);

}  // namespace host_tests
