#pragma once

// Which command from the parent is queued while earlier ones still wait
// for the main thread. A parent that floods the host, or a main thread held
// up (in a SendMessageW to a parent that has stopped taking messages, where
// the parent's commands are still copied and queued), would otherwise let
// the waiting copies grow without bound.
//
// The waiting commands are bounded by the bytes of their copies
// (queued_command.h: some 100 bytes for a command without text). A command
// that carries state (a button or key going up, focus, a close, a cookie
// command, a script callback, a load, a quit...) is never dropped below the
// memory bound. What may go earlier is what a later command replaces, and
// what the parent got wrong:
//   - past the soft bound a malformed command (a payload shorter than what
//     the command reads) is dropped, and a mouse move or a browser move is
//     merged into the newest waiting command when that is the same kind of
//     command for the same browser;
//   - past the hard bound a mouse move or a browser move that cannot be
//     merged is dropped;
//   - a command whose copy would pass the memory bound is dropped, of any
//     kind but a quit (a quit is always queued; at most one waits).
// So the copies of a flood never pass the memory bound, 64 MiB, by more
// than one quit's, whatever the parent sends, a cookie string of any size
// included.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "channel/inbound_payload.h"

enum class CommandClass {
  kQuit,
  kReplaceable,  // CMD_INPUT_EVENT of WM_MOUSEMOVE, CMD_MOVE_BROWSER
  kState,        // every other command
};

enum class Admission {
  kQueue,
  kMergeElseQueue,  // merge into the newest waiting command, else queue
  kMergeElseDrop,   // merge into the newest waiting command, else drop
  kDropMalformed,
  kDropPastMemoryBound,
};

// The copies of the commands that the main thread has not run yet.
struct WaitingCommands {
  size_t count = 0;
  size_t bytes = 0;
};

inline constexpr size_t kSoftBoundBytes = size_t{16} << 20;
inline constexpr size_t kHardBoundBytes = size_t{48} << 20;
inline constexpr size_t kMemoryBoundBytes = size_t{64} << 20;

// True for the ids of the in-bound catalogue.
bool IsInboundCommand(ULONG_PTR id);
CommandClass ClassOf(ULONG_PTR id, const InboundPayload& payload);
// Whether the payload holds everything the command reads: a whole record,
// or for the cookie commands a terminated UTF-16 string.
bool IsWellFormed(ULONG_PTR id, const InboundPayload& payload);
// `cost`: the bytes the command's copy would add (CopyCostOf).
Admission AdmitCommand(CommandClass kind, bool wellFormed, size_t cost, const WaitingCommands& waiting);
