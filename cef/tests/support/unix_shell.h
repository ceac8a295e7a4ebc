#pragma once

// Under Wine, a test's view of the Unix side: paths, scripts, and the
// engine's processes.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The Unix path of a Windows path; empty when there is none.
std::string UnixPath(const std::wstring& windowsPath);
// Runs `script` with /bin/sh and returns what it wrote to its standard
// output once it has ended; nothing when it did not end in `timeoutMs`.
std::optional<std::string> RunUnixShell(const std::string& script, DWORD timeoutMs = 30000);
// The process id of the engine's browser process (not one of its helpers)
// running on the profile folder `windowsProfile`; 0 when there is none.
int EngineProcess(const std::wstring& windowsProfile);
// The same, once there is one (the engine starts after CefInitialize has
// returned); 0 when none came in `timeoutMs`.
int WaitForEngineProcess(const std::wstring& windowsProfile, DWORD timeoutMs = 60000);
// The TCP ports on which that process or any of its descendants listens
// (read from the machine's socket table, /proc/net/tcp and tcp6); nothing
// when there is no such process.
std::optional<std::vector<int>> ListeningPortsOfEngine(const std::wstring& windowsProfile);
// Sends `signal` ("KILL", "STOP", "CONT") to that process; true when it
// got it.
bool SignalEngine(const std::wstring& windowsProfile, const char* signal);
// What the engine on that profile and all its descendants hold and have
// used: how many processes, their proportional set size (PSS) and their
// CPU time; all zero when there is no such engine.
struct EngineTreeUsage {
  int processes = 0;
  double pssMb = 0;
  double cpuMs = 0;
};
EngineTreeUsage EngineTree(const std::wstring& windowsProfile);
// Sends `signal` to every renderer process of the engine on that profile
// (the processes that run its pages; the engine itself lives on): how many
// got it.
int SignalRenderers(const std::wstring& windowsProfile, const char* signal);

}  // namespace testing_support
