#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace test_parent {

// A program the test started, with no console and no standard handles; the
// program is ended when the object goes, unless it has ended by itself.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `exe` with `args`; false (with GetLastError set) when it cannot.
  bool Start(const std::wstring& exe, const std::vector<std::wstring>& args);
  bool Running() const;
  // The exit code once the program has ended, waiting at most `timeoutMs`.
  // A program ended by a wrong-thread check fails the running test.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs);
  // Ends the program at once and waits until it has gone.
  void Terminate(UINT exitCode = 1);

  DWORD Id() const { return m_id; }
  HANDLE Handle() const { return m_process; }

 private:
  void CheckExit();

  HANDLE m_process = nullptr;
  std::wstring m_exe;
  bool m_exitChecked = false;
  DWORD m_id = 0;
};

}  // namespace test_parent
