#pragma once

// One in-bound command as it waits for the main thread. It holds only what
// its command reads (the in-bound catalogue of channel_record.h): an input
// event its browser, message and two parameters, a load its browser and
// URL text, a cookie command its string. Not the whole 41,028-byte record,
// so that hundreds of thousands of commands fit in a few tens of MiB.
// Pure, without Windows: fuzzed natively too (tests/native).

#include <cstddef>
#include <cstdint>
#include <string>

#include "channel/inbound_payload.h"

struct QueuedCommand {
  uint32_t message = 0;   // the WM_CMD_ number whose action runs it
  int32_t browserId = 0;  // or the request id of CMD_GET_COOKIES
  int32_t code = 0;       // CMD_INPUT_EVENT's window message
  int32_t param1 = 0;
  int32_t param2 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string text;   // CMD_LOAD_URL's Base64, a URL, the script callback's text
  std::wstring wide;  // the UTF-16 string of CMD_SET_ACCOUNT_COOKIES / CMD_CLEAR_COOKIES
};

// The command that in-bound `id` (a catalogue id) runs, with the fields it
// reads from `payload`; texts are cut as the channel's text rules say.
QueuedCommand CopyCommand(uint32_t id, const InboundPayload& payload);

// The bytes a waiting command costs: its own entry and its texts' heap
// blocks with a block's overhead. CostOf(CopyCommand(id, payload)) ==
// CopyCostOf(id, payload), which is known before anything is copied.
size_t CostOf(const QueuedCommand& command);
size_t CopyCostOf(uint32_t id, const InboundPayload& payload);
