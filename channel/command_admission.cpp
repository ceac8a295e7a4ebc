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
    case CMD_LOAD_URL: case CMD_CREATE_BROWSER: return CommandClass::kEssential;
    case CMD_INPUT_EVENT:
      return payload.Int32At(offsetof(ChannelRecord, code)) == WM_MOUSEMOVE ? CommandClass::kMove
                                                                            : CommandClass::kOther;
    default: return CommandClass::kOther;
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

Admission AdmitCommand(CommandClass kind, bool wellFormed, const WaitingCommands& waiting) {
  if (kind == CommandClass::kQuit) return Admission::kPost;
  if (waiting.blocks >= kLastBoundBlocks || waiting.bytes >= kLastBoundBytes) return Admission::kDrop;
  const bool pastSoft = waiting.blocks >= kSoftBoundBlocks || waiting.bytes >= kSoftBoundBytes;
  const bool pastHard = waiting.blocks >= kHardBoundBlocks || waiting.bytes >= kHardBoundBytes;
  if (pastSoft && !wellFormed) return Admission::kDrop;
  if (pastSoft && kind == CommandClass::kMove) return pastHard ? Admission::kMergeElseDrop : Admission::kMergeElsePost;
  if (pastHard && kind != CommandClass::kEssential) return Admission::kDrop;
  return Admission::kPost;
}
