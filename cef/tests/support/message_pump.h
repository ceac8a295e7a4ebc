#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

// Dispatches this thread's messages until `done` is true (then true) or
// `timeoutMs` have passed (then false).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Dispatches this thread's messages for `ms`.
void PumpFor(DWORD ms);

}  // namespace testing_support
