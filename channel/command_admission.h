#pragma once

// Which command from the parent is posted while earlier ones still wait
// for the main thread. A parent that floods the host, or a main thread held
// up (in a SendMessageW to a parent that has stopped taking messages, where
// the parent's commands are still copied and posted), would otherwise let
// the posted copies grow without bound, and past Windows' own limit of
// 10,000 posted messages a thread the next post, a quit among them, would
// fail.
//
// The waiting commands are bounded in heap blocks and bytes. Past the soft
// bound a mouse move is merged into the move posted just before it, when
// the newest waiting command is one of the same browser, and a malformed
// command (a payload shorter than what the command reads) is dropped. Past
// the hard bound only quits, loads and browser creations are posted; past
// the last bound, quits alone. A quit is never dropped. So a flood costs
// at most some 48 MiB of copies, whatever the parent sends.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "channel/inbound_payload.h"

enum class CommandClass {
  kQuit,
  kEssential,  // CMD_LOAD_URL, CMD_CREATE_BROWSER
  kMove,       // CMD_INPUT_EVENT of WM_MOUSEMOVE
  kOther,
};

enum class Admission {
  kPost,
  kMergeElsePost,  // merge into the newest waiting move, else post
  kMergeElseDrop,  // merge into the newest waiting move, else drop
  kDrop,
};

// Heap blocks of posted commands that the main thread has not taken yet.
struct WaitingCommands {
  size_t blocks = 0;
  size_t bytes = 0;
};

inline constexpr size_t kSoftBoundBlocks = 1000;
inline constexpr size_t kSoftBoundBytes = size_t{16} << 20;
inline constexpr size_t kHardBoundBlocks = 4000;
inline constexpr size_t kHardBoundBytes = size_t{32} << 20;
inline constexpr size_t kLastBoundBlocks = 9000;
inline constexpr size_t kLastBoundBytes = size_t{48} << 20;

// True for the ids of the in-bound catalogue.
bool IsInboundCommand(ULONG_PTR id);
CommandClass ClassOf(ULONG_PTR id, const InboundPayload& payload);
// Whether the payload holds everything the command reads: a whole record,
// or for the cookie commands a terminated UTF-16 string.
bool IsWellFormed(ULONG_PTR id, const InboundPayload& payload);
Admission AdmitCommand(CommandClass kind, bool wellFormed, const WaitingCommands& waiting);
