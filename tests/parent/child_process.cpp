/*
 * Starts a program and keeps its process handle, null until Start succeeds, which the other
 * methods test before acting. Exits noticed by WaitForExit or the destructor go through CheckExit,
 * which looks at the exit code once.
 */
#include "tests/parent/child_process.h"

#include "support/process.h"
#include "support/thread_checks.h"

namespace test_parent {

ChildProcess::~ChildProcess() {
  if (!m_process) return;
  // A program ended here skips CheckExit, since its exit code would be Terminate's own.
  if (Running()) Terminate();
  else CheckExit();
  CloseHandle(m_process);
}

bool ChildProcess::Start(const std::wstring& exe, const std::vector<std::wstring>& args) {
  if (m_process) return false;
  m_exe = exe;
  // CreateProcessW may write into the command line, so it needs this mutable string.
  std::wstring commandLine = testing_support::CommandLineFor(exe, args);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  m_process = process.hProcess;
  m_id = process.dwProcessId;
  return true;
}

bool ChildProcess::Running() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeoutMs) {
  if (!m_process || WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  CheckExit();
  DWORD code = 0;
  GetExitCodeProcess(m_process, &code);
  return code;
}

void ChildProcess::CheckExit() {
  if (m_exitChecked) return;
  // Set first, so the destructor doesn't report an exit WaitForExit has already checked.
  m_exitChecked = true;
  DWORD code = 0;
  GetExitCodeProcess(m_process, &code);
  testing_support::ExpectNoWrongThread(code, m_exe);
}

void ChildProcess::Terminate(UINT exitCode) {
  if (!m_process) return;
  TerminateProcess(m_process, exitCode);
  // TerminateProcess can return before the process is gone.
  WaitForSingleObject(m_process, INFINITE);
}

}  // namespace test_parent
