#pragma once

// How the tests talk to the child process that runs a message center
// ("--child=center"). Beside the center's window the child has a probe
// window; the test sends it requests as WM_COPYDATA, and the child reports
// to the parent window with WM_COPYDATA ids well clear of the notifications.
// Requests are posted by the probe to itself before they run, so they run
// after every command the center received before them.

#include <windows.h>

#include <cstdint>

namespace center_probe {

// Requests to the probe window.
enum Request : ULONG_PTR {
  kBarrier = 1,          // answered by kBarrierReached
  kEmit = 2,             // EmitRequest: call one notification sender
  kSetCenterParent = 3,  // int32 CenterParent: give the center a new callback
  kExit = 4,             // end the child's loop; the center is released
};

// Reports to the parent window.
enum Report : ULONG_PTR {
  kReady = 1000,           // ReadyReport, once at start
  kCall = 1001,            // one manager call (EncodeCall)
  kBarrierReached = 1002,  // BarrierReport
};

struct ReadyReport {
  int64_t probe;
  int64_t center;
};

struct BarrierReport {
  int64_t liveHeapBlocks;  // in the child, after every earlier command has run
  int64_t dispatched;      // messages the child's loop has dispatched
};

// The parent window that the center's callback names.
enum class CenterParent : int32_t {
  kNone = 0,  // handle 0
  kDead = 1,  // a window that no longer exists
  kReal = 2,  // the test's parent window
};

// Followed by the UTF-16 text and its terminator.
struct EmitRequest {
  uint32_t notification;  // which sender: the NTF_ id
  int32_t browserId;
  int32_t a;  // the sender's further arguments in order
  int32_t b;
  int32_t c;
  uint32_t textIsNull;
  uint32_t fromOtherThread;  // call the sender on a thread of its own
};

}  // namespace center_probe
