#include "support/unix_shell.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "include/internal/cef_string.h"
#include "runtime/common/shell_quote.h"
#include "runtime/engine/wine_paths.h"
#include "support/process.h"
#include "support/wait_until.h"

namespace testing_support {

std::string UnixPath(const std::wstring& windowsPath) {
  return cef_runtime::UnixPathOf(windowsPath).value_or(std::string());
}

std::optional<std::string> RunUnixShell(const std::string& script, DWORD timeoutMs) {
  static std::atomic<int> counter{0};
  const std::string out = "/tmp/test-shell-" + std::to_string(GetCurrentProcessId()) + "-" +
                          std::to_string(GetTickCount64()) + "-" + std::to_string(counter++);
  const auto outPath = cef_runtime::WindowsPathOf(out);
  const std::string wrapped = "( " + script + " ) >" + cef_runtime::ShellQuote(out + ".new") + " 2>/dev/null; mv " +
                              cef_runtime::ShellQuote(out + ".new") + " " + cef_runtime::ShellQuote(out);
  if (!outPath || !cef_runtime::StartUnixShell(CefString(wrapped).ToWString())) return std::nullopt;
  if (!WaitUntil([&] { return FileExists(*outPath); }, timeoutMs)) return std::nullopt;
  const auto bytes = ReadFileBytes(*outPath);
  DeleteFileW(outPath->c_str());
  return std::string(bytes.begin(), bytes.end());
}

int EngineProcess(const std::wstring& windowsProfile) {
  const std::string profile = cef_runtime::ShellQuote("--user-data-dir=" + UnixPath(windowsProfile));
  const auto pid = RunUnixShell(
      "for d in /proc/[0-9]*; do c=$(tr '\\000' '\\n' 2>/dev/null < \"$d/cmdline\") || continue;"
      // The browser process has both lines (its helpers neither, and each
      // grep of this very loop one).
      " printf '%s\\n' \"$c\" | grep -qxF -- --remote-debugging-pipe || continue;"
      " printf '%s\\n' \"$c\" | grep -qxF -- " + profile + " && echo \"${d#/proc/}\" && break; done");
  return pid ? atoi(pid->c_str()) : 0;
}

namespace {

// A shell line that sets `pids` to `root` and its descendants, by their
// parents' ids.
std::string DescendantsOf(int root) {
  return "pids=$(cat /proc/[0-9]*/stat 2>/dev/null | awk -v root=" + std::to_string(root) +
         " '{ parent[$1] = $4 } END { for (p in parent) { q = p; while (q > 1 && q != root) q = parent[q];"
         " if (q == root) print p } }');";
}

}  // namespace

int WaitForEngineProcess(const std::wstring& windowsProfile, DWORD timeoutMs) {
  int pid = 0;
  WaitUntil([&] { return (pid = EngineProcess(windowsProfile)) != 0; }, timeoutMs, 50);
  return pid;
}

std::optional<std::vector<int>> ListeningPortsOfEngine(const std::wstring& windowsProfile) {
  const int root = EngineProcess(windowsProfile);
  if (root == 0) return std::nullopt;
  const auto ports = RunUnixShell(
      DescendantsOf(root) +
      // Their sockets, and the listening ones of the machine's table.
      " own=$(mktemp); for p in $pids; do ls -l /proc/$p/fd 2>/dev/null; done |"
      " sed -n 's/.*socket:\\[\\([0-9]*\\)\\].*/\\1/p' > \"$own\";"
      " awk 'FNR > 1 && $4 == \"0A\" { split($2, a, \":\"); print $10, a[2] }' /proc/net/tcp /proc/net/tcp6 |"
      " while read inode port; do grep -qx \"$inode\" \"$own\" && printf '%d\\n' 0x$port; done; rm -f \"$own\"; echo end");
  if (!ports || ports->find("end") == std::string::npos) return std::nullopt;
  std::vector<int> found;
  std::istringstream lines(*ports);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line != "end") found.push_back(atoi(line.c_str()));
  }
  return found;
}

bool SignalEngine(const std::wstring& windowsProfile, const char* signal) {
  const int pid = EngineProcess(windowsProfile);
  if (pid == 0) return false;
  const auto sent = RunUnixShell("kill -" + std::string(signal) + " " + std::to_string(pid) + " && echo sent");
  return sent && sent->starts_with("sent");
}

EngineTreeUsage EngineTree(const std::wstring& windowsProfile) {
  const int root = EngineProcess(windowsProfile);
  if (root == 0) return {};
  // Fields 14 and 15 of a process's stat, user and system ticks (100 a
  // second), are the 12th and 13th after its parenthesised name.
  const auto text = RunUnixShell(
      DescendantsOf(root) +
      " n=0; pss=0; ticks=0; for p in $pids; do"
      " k=$(awk '/^Pss:/ { print $2 }' /proc/$p/smaps_rollup 2>/dev/null); [ -n \"$k\" ] || continue;"
      " t=$(sed 's/.*) //' /proc/$p/stat | awk '{ print $12 + $13 }');"
      " n=$((n + 1)); pss=$((pss + k)); ticks=$((ticks + t)); done; echo $n $pss $ticks");
  EngineTreeUsage usage;
  long long pssKb = 0, ticks = 0;
  if (text && sscanf(text->c_str(), "%d %lld %lld", &usage.processes, &pssKb, &ticks) == 3) {
    usage.pssMb = pssKb / 1024.0;
    usage.cpuMs = ticks * 10.0;
  }
  return usage;
}

int SignalRenderers(const std::wstring& windowsProfile, const char* signal) {
  // The renderers among the engine's descendants: the headless shell does
  // not hand them the profile's switch, as the full browser does. A
  // renderer writes its whole command line as one line, its switches apart
  // by blanks.
  const int root = EngineProcess(windowsProfile);
  if (root == 0) return 0;
  const auto sent = RunUnixShell(
      DescendantsOf(root) +
      " n=0; for p in $pids; do c=\"$(tr '\\000' ' ' 2>/dev/null < /proc/$p/cmdline) \" || continue;"
      " case \"$c\" in *' --type=renderer '*) ;; *) continue ;; esac;"
      " kill -" + std::string(signal) + " $p && n=$((n + 1)); done; echo $n");
  return sent ? atoi(sent->c_str()) : 0;
}

}  // namespace testing_support
