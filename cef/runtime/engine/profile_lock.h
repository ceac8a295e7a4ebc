#pragma once

#include <windows.h>

#include "runtime/engine/profile_dir.h"

namespace cef_runtime {

// Under Wine, before the engine starts on a profile of the application's:
// the engine refuses a profile whose lock (the "SingletonLock" link,
// naming host and process) belongs to a live process, and ends at once
// without a word. A lock whose process is gone, or is no engine on this
// profile, is stale and removed. A lock of an engine that is still ending
// (the engine of a host that was just killed) is waited for, at most
// `waitMs`. False when the profile stays in use by another engine.
bool FreeProfileLock(const ProfileDir& profile, DWORD waitMs);

}  // namespace cef_runtime
