#include <functional>

#include "include/internal/cef_string.h"
#include "runtime/common/log.h"
#include "runtime/common/shell_quote.h"
#include "runtime/common/unique_name.h"
#include "runtime/engine/engine_process.h"
#include "runtime/engine/wine_paths.h"

namespace cef_runtime {

namespace {

constexpr DWORD kConnectTimeoutMs = 20000;

std::string UnixPathOrEmpty(const std::wstring& windowsPath) {
  if (windowsPath.empty()) return {};
  return UnixPathOf(windowsPath).value_or(std::string());
}

// A name no other start uses; mkdir fails on a name that exists, so a
// guessed name gains nobody anything.
std::string FreshFifoDirectory() { return UniqueName("/tmp/cef-engine-"); }

std::string StartScript(const EngineLaunch& launch, const std::string& fifos) {
  std::string engine = ShellQuote(launch.executable);
  for (const auto& value : launch.switches) engine += " " + ShellQuote(value);
  // The lock names the process that becomes the engine; one that is there
  // already (another engine came first) ends this start.
  const std::string lock = UnixPathOrEmpty(launch.profileLock);
  if (!lock.empty()) {
    engine = "/bin/sh -c 'ln -s \"$(hostname)-$$\" \"$0\" || exit 1; exec \"$@\"' " + ShellQuote(lock) + " " + engine;
  }
  const std::string log = UnixPathOrEmpty(launch.logFile);
  std::string cleanup = "rm -rf " + ShellQuote(fifos);
  const std::string removeAfter = UnixPathOrEmpty(launch.removeAfterExit);
  if (!removeAfter.empty()) cleanup += " " + ShellQuote(removeAfter);
  const std::string dir = ShellQuote(fifos);
  // The engine's output end is open before its input end is waited on,
  // and "ready" tells the host so: a reader that looked at the output
  // before any writer had it open would take that for the engine's end.
  return "umask 077 && mkdir " + dir + " && mkfifo " + dir + "/in " + dir + "/out || exit 1; ( exec 4<>" + dir +
         "/out 3<" + dir + "/in </dev/null >/dev/null 2>>" + ShellQuote(log.empty() ? "/dev/null" : log) +
         " && : >" + dir + "/ready && exec " + engine + " ); " + cleanup;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Until `path` exists; false after the time out, or at once when the
// engine is known to have ended (`ended`).
bool WaitForFile(const std::wstring& path, const std::function<bool()>& ended) {
  const ULONGLONG deadline = GetTickCount64() + kConnectTimeoutMs;
  while (!Exists(path)) {
    if (ended() || GetTickCount64() > deadline) return false;
    Sleep(5);
  }
  return true;
}

// Opens the FIFO once the shell has made it (Wine opens either end at
// once). INVALID_HANDLE_VALUE after the time out, or at once when the
// engine is known to have ended (`ended`).
HANDLE OpenWhenReady(const std::wstring& path, DWORD access, const std::function<bool()>& ended) {
  const ULONGLONG deadline = GetTickCount64() + kConnectTimeoutMs;
  for (;;) {
    HANDLE handle = CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE || ended() || GetTickCount64() > deadline) return handle;
    Sleep(5);
  }
}

}  // namespace

std::optional<EngineProcess> LaunchEngineUnderWine(const EngineLaunch& launch) {
  const std::string fifos = FreshFifoDirectory();
  const auto fifoDir = WindowsPathOf(fifos);
  if (!fifoDir) return std::nullopt;
  if (!StartUnixShell(CefString(StartScript(launch, fifos)).ToWString())) {
    const DWORD error = GetLastError();
    CEF_LOG(kError) << "cannot start /bin/sh for the engine (error " << error << ")";
    return std::nullopt;
  }
  // Under Wine the engine is a Unix process: there is no process handle
  // to watch. Its shell removes the FIFOs' directory as soon as the engine
  // has ended, so once the directory has been seen (the input FIFO opened
  // in it), its absence is the engine's end, known at once however late
  // this thread looks. (Wine gives no attributes of a FIFO itself.)
  const std::wstring input = *fifoDir + L"\\in";
  const auto ended = [&fifoDir] { return !Exists(*fifoDir); };
  const auto notYet = [] { return false; };
  EngineProcess engine;
  engine.toEngine = OpenWhenReady(input, GENERIC_WRITE, notYet);
  if (engine.toEngine == INVALID_HANDLE_VALUE) {
    CEF_LOG(kError) << "the engine's pipe did not appear in " << fifos;
    return std::nullopt;
  }
  engine.fromEngine = OpenWhenReady(*fifoDir + L"\\out", GENERIC_READ, ended);
  if (engine.fromEngine == INVALID_HANDLE_VALUE || !WaitForFile(*fifoDir + L"\\ready", ended)) {
    CEF_LOG(kError) << (ended() ? "the engine ended before its pipe was connected in "
                                : "the engine's pipe could not be connected in ")
                    << fifos;
    CloseHandle(engine.toEngine);
    if (engine.fromEngine != INVALID_HANDLE_VALUE) CloseHandle(engine.fromEngine);
    return std::nullopt;
  }
  // Both ends are open: nobody else needs the names any more.
  for (const wchar_t* name : {L"\\in", L"\\out", L"\\ready"}) DeleteFileW((*fifoDir + name).c_str());
  return engine;
}

}  // namespace cef_runtime
