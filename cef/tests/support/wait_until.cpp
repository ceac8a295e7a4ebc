/*
 * Polls a condition against a deadline, asking before it first sleeps, so even a zero timeout asks
 * once.
 */
#include "support/wait_until.h"

namespace testing_support {

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(pollMs);
  }
  return true;
}

}  // namespace testing_support
