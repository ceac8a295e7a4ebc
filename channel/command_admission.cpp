/*
 * Decides whether a command is queued, merged or dropped, from its class, whether its payload is
 * long enough, its cost and the bytes already waiting. ClassOf and IsWellFormed derive the first
 * two from the payload, and AdmitCommand only returns a verdict. No state is kept here, so the
 * caller must pass current totals.
 */
#include "channel/command_admission.h"

#include "channel/channel_record.h"

bool IsInboundCommand(ULONG_PTR id) {
  switch (id) {
    case CMD_QUIT: case CMD_LOAD_URL: case CMD_SET_ACCOUNT_COOKIES: case CMD_CLEAR_COOKIES: case CMD_NOTIFY_MOVE:
    case CMD_CREATE_BROWSER: case CMD_CLOSE_BROWSER: case CMD_INPUT_EVENT: case CMD_MOVE_BROWSER: case CMD_RELOAD:
    case CMD_SCRIPT_CALLBACK: case CMD_GET_COOKIES:
      return true;
    default:
      return false;
  }
}

CommandClass ClassOf(ULONG_PTR id, const InboundPayload& payload) {
  switch (id) {
    case CMD_QUIT: return CommandClass::kQuit;
    case CMD_MOVE_BROWSER: return CommandClass::kReplaceable;
    case CMD_INPUT_EVENT:
      // A payload too short to hold `code` reads as 0 there and counts as state.
      return payload.Int32At(offsetof(ChannelRecord, code)) == WM_MOUSEMOVE ? CommandClass::kReplaceable
                                                                            : CommandClass::kState;
    default: return CommandClass::kState;
  }
}

bool IsWellFormed(ULONG_PTR id, const InboundPayload& payload) {
  switch (id) {
    case CMD_QUIT: return true;
    case CMD_SET_ACCOUNT_COOKIES: return payload.HoldsWideTextAt(0);
    case CMD_CLEAR_COOKIES: return payload.HoldsWideTextAt(offsetof(ChannelRecord, text));
    default: return payload.HoldsRecord();
  }
}

Admission AdmitCommand(CommandClass kind, bool wellFormed, size_t cost, const WaitingCommands& waiting) {
  if (kind == CommandClass::kQuit) return Admission::kQueue;
  const bool pastSoft = waiting.bytes >= kSoftBoundBytes;
  if (pastSoft && !wellFormed) return Admission::kDropMalformed;
  if (kind == CommandClass::kReplaceable) {
    if (!pastSoft) return Admission::kQueue;  // a move's copy is small, the memory bound far off
    return waiting.bytes < kHardBoundBytes ? Admission::kMergeElseQueue : Admission::kMergeElseDrop;
  }
  // Compares by subtraction because a sum could wrap around; the first test keeps the difference
  // from going below zero. With 60 MiB waiting, 4 MiB more fits, one byte beyond that does not.
  const bool fits = cost <= kMemoryBoundBytes && waiting.bytes <= kMemoryBoundBytes - cost;
  return fits ? Admission::kQueue : Admission::kDropPastMemoryBound;
}
