/*
 * Turns one raw parent record into the small command that waits in the center's queue, and prices
 * that command in bytes. The center asks for the price first, because admission is decided before
 * anything is allocated, and then copies only what it may keep. Both steps consult the same
 * helpers for which text an id reads, where it starts and how long it may be, so price and copy
 * agree.
 */
#include "channel/queued_command.h"

#include "channel/channel_record.h"

namespace {

constexpr size_t kTextOffset = offsetof(ChannelRecord, text);
// What the allocator keeps beside each heap block, about.
constexpr size_t kBlockOverhead = 16;

// The most of `text` that a command reads.
size_t TextBound(uint32_t id) { return id == CMD_SCRIPT_CALLBACK ? kScriptCallbackBuffer - 1 : kRecordTextMax; }

// A text command missing here would be queued with empty text and priced without it, since copying
// and pricing both ask this function.
bool ReadsText(uint32_t id) {
  return id == CMD_LOAD_URL || id == CMD_CREATE_BROWSER || id == CMD_SCRIPT_CALLBACK || id == CMD_GET_COOKIES;
}

// The cookie commands read a UTF-16 string and nothing else:
// CMD_SET_ACCOUNT_COOKIES' starts at byte 0, CMD_CLEAR_COOKIES' at byte 4.
bool ReadsWideText(uint32_t id) { return id == CMD_SET_ACCOUNT_COOKIES || id == CMD_CLEAR_COOKIES; }
size_t WideOffset(uint32_t id) { return id == CMD_CLEAR_COOKIES ? kTextOffset : 0; }

// An id outside the list gives 0, which matches no case when the center runs the command.
uint32_t PostedNumber(uint32_t id) {
  switch (id) {
    case CMD_QUIT: return WM_CMD_QUIT;
    case CMD_LOAD_URL: return WM_CMD_LOAD_URL;
    case CMD_SET_ACCOUNT_COOKIES: return WM_CMD_SET_ACCOUNT_COOKIES;
    case CMD_CLEAR_COOKIES: return WM_CMD_CLEAR_COOKIES;
    case CMD_NOTIFY_MOVE: return WM_CMD_NOTIFY_MOVE;
    case CMD_CREATE_BROWSER: return WM_CMD_CREATE_BROWSER;
    case CMD_CLOSE_BROWSER: return WM_CMD_CLOSE_BROWSER;
    case CMD_INPUT_EVENT: return WM_CMD_INPUT_EVENT;
    case CMD_MOVE_BROWSER: return WM_CMD_MOVE_BROWSER;
    case CMD_RELOAD: return WM_CMD_RELOAD;
    case CMD_SCRIPT_CALLBACK: return WM_CMD_SCRIPT_CALLBACK;
    case CMD_GET_COOKIES: return WM_CMD_GET_COOKIES;
    default: return 0;
  }
}

// A text of `units` units of `unitBytes` each: nothing when empty (no block
// is allocated), else its units, its terminator and a block's overhead.
size_t TextCost(size_t units, size_t unitBytes) { return units ? (units + 1) * unitBytes + kBlockOverhead : 0; }

}  // namespace

QueuedCommand CopyCommand(uint32_t id, const InboundPayload& payload) {
  QueuedCommand command;
  command.message = PostedNumber(id);
  // The browser id is not read for these: in the account cookies' payload the string itself begins
  // at byte 0.
  if (ReadsWideText(id)) {
    command.wide = payload.WideTextAt(WideOffset(id));
    return command;
  }
  if (id == CMD_QUIT) return command;
  command.browserId = payload.Int32At(offsetof(ChannelRecord, browserId));
  switch (id) {
    case CMD_INPUT_EVENT:
      command.code = payload.Int32At(offsetof(ChannelRecord, code));
      command.param1 = payload.Int32At(offsetof(ChannelRecord, param1));
      command.param2 = payload.Int32At(offsetof(ChannelRecord, param2));
      break;
    case CMD_CREATE_BROWSER:
      command.param1 = payload.Int32At(offsetof(ChannelRecord, param1));
      command.param2 = payload.Int32At(offsetof(ChannelRecord, param2));
      // A create reads the same rectangle as a move, besides its two parameters.
      [[fallthrough]];
    case CMD_MOVE_BROWSER:
      command.x = payload.Int32At(offsetof(ChannelRecord, x));
      command.y = payload.Int32At(offsetof(ChannelRecord, y));
      command.width = payload.Int32At(offsetof(ChannelRecord, width));
      command.height = payload.Int32At(offsetof(ChannelRecord, height));
      break;
    case CMD_RELOAD: command.param2 = payload.Int32At(offsetof(ChannelRecord, param2)); break;
    default: break;
  }
  if (ReadsText(id)) command.text = payload.TextAt(kTextOffset, TextBound(id));
  return command;
}

// Counts the texts' lengths, not their capacities, so that the figure can match CopyCostOf.
size_t CostOf(const QueuedCommand& command) {
  return sizeof(QueuedCommand) + TextCost(command.text.size(), sizeof(char)) +
         TextCost(command.wide.size(), sizeof(wchar_t));
}

// Measures the texts inside the payload without building a string. A 100-byte URL adds 101 + 16 =
// 117 bytes to the entry's own size; an empty one adds nothing.
size_t CopyCostOf(uint32_t id, const InboundPayload& payload) {
  size_t cost = sizeof(QueuedCommand);
  if (ReadsText(id)) cost += TextCost(payload.TextLengthAt(kTextOffset, TextBound(id)), sizeof(char));
  if (ReadsWideText(id)) cost += TextCost(payload.WideLengthAt(WideOffset(id)), sizeof(wchar_t));
  return cost;
}
