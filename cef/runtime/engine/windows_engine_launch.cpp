/*
 * Starts the engine as a child process with two anonymous pipes, which it finds as C runtime
 * descriptors 3 and 4. The host's ends are kept from inheritance, the engine's are closed here
 * after the start, and the caller receives the remaining two.
 */
#include <cstring>
#include <vector>

#include "runtime/common/command_line_quote.h"
#include "runtime/common/log.h"
#include "runtime/engine/engine_process.h"

namespace cef_runtime {

namespace {

// The C runtime's way of handing descriptors to a child: a count, one
// flag byte per descriptor, then one handle per descriptor.
constexpr unsigned char kOpenPipe = 0x01 | 0x08;  // FOPEN | FPIPE
constexpr int kDescriptors = 5;

std::vector<unsigned char> DescriptorBlock(HANDLE engineReads, HANDLE engineWrites) {
  const HANDLE handles[kDescriptors] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, engineReads,
                                        engineWrites};
  const unsigned char flags[kDescriptors] = {0, 0, 0, kOpenPipe, kOpenPipe};
  // Packed without padding: in a 64-bit build 4 + 5 + 5 * 8 = 49 bytes, with the handles from
  // offset 9. That is unaligned, hence the copying with memcpy.
  std::vector<unsigned char> block(sizeof(int) + sizeof(flags) + sizeof(handles));
  const int count = kDescriptors;
  memcpy(block.data(), &count, sizeof(count));
  memcpy(block.data() + sizeof(int), flags, sizeof(flags));
  memcpy(block.data() + sizeof(int) + sizeof(flags), handles, sizeof(handles));
  return block;
}

}  // namespace

std::optional<EngineProcess> LaunchEngineOnWindows(const EngineLaunch& launch) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE engineReads = nullptr, hostWrites = nullptr, hostReads = nullptr, engineWrites = nullptr;
  if (!CreatePipe(&engineReads, &hostWrites, &inherit, 0)) return std::nullopt;
  if (!CreatePipe(&hostReads, &engineWrites, &inherit, 0)) {
    CloseHandle(engineReads);
    CloseHandle(hostWrites);
    return std::nullopt;
  }
  // Both pipes were made inheritable at both ends. An engine that inherited hostWrites would
  // itself hold its input open, and would never see it end when the host closes its side.
  SetHandleInformation(hostWrites, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(hostReads, HANDLE_FLAG_INHERIT, 0);
  std::wstring commandLine = QuoteCommandLineArgument(launch.executable);
  for (const auto& value : launch.switches) commandLine += L" " + QuoteCommandLineArgument(value);
  auto block = DescriptorBlock(engineReads, engineWrites);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.cbReserved2 = static_cast<WORD>(block.size());
  startup.lpReserved2 = block.data();
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(launch.executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
  // The host's copies must go, started or not: while it held engineWrites, reading hostReads would
  // not fail once the engine has ended.
  CloseHandle(engineReads);
  CloseHandle(engineWrites);
  if (!started) {
    const DWORD error = GetLastError();
    CEF_LOG(kError) << "cannot start the engine " << Utf8(launch.executable) << " (error " << error << ")";
    CloseHandle(hostWrites);
    CloseHandle(hostReads);
    return std::nullopt;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return EngineProcess{hostWrites, hostReads};
}

}  // namespace cef_runtime
