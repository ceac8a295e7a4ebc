#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace cef_runtime {

// The running engine: the two ends of its pipe transport. The engine ends
// by itself when `toEngine` closes.
struct EngineProcess {
  HANDLE toEngine = INVALID_HANDLE_VALUE;
  HANDLE fromEngine = INVALID_HANDLE_VALUE;
};

struct EngineLaunch {
  std::wstring executable;
  std::vector<std::wstring> switches;
  // Removed once the engine has ended (a temporary profile); may be empty.
  std::wstring removeAfterExit;
  // The engine's own log output; empty: discarded.
  std::wstring logFile;
  // The profile's lock, for an engine that does not take it itself (the
  // headless shell): taken for it, as the full browser takes it, naming
  // this machine and the engine's process, so that a second engine on the
  // profile finds it in use. Empty: none (the engine takes its own).
  std::wstring profileLock;
};

// Under Wine: a /bin/sh that connects the engine's descriptors 3 and 4 to
// two FIFOs in a fresh directory of mode 0700, which this process opens
// through Wine's drives; the shell removes the directory (and
// `removeAfterExit`) when the engine has ended.
std::optional<EngineProcess> LaunchEngineUnderWine(const EngineLaunch& launch);
// On Windows: the pipe ends are inherited as the C runtime's descriptors
// 3 and 4 of the engine.
std::optional<EngineProcess> LaunchEngineOnWindows(const EngineLaunch& launch);

}  // namespace cef_runtime
