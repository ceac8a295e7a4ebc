#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

// Asks `done` every `pollMs` until it holds (then true) or `timeoutMs` have
// passed (then false). Dispatches no messages: a thread whose windows must
// stay alive meanwhile waits with PumpUntil (message_pump.h).
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs = 20);

}  // namespace testing_support
