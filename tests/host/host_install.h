#pragma once

#include <string>

#include "support/process.h"

namespace host_tests {

// A BrowserHost.exe of its own in a temporary directory, so that the
// "Log.ini" and "BrowserHost.ini" beside it are the test's.
class HostInstall {
 public:
  // `logIni` and `hostIni` are the files' keys (without section); empty:
  // no file. The log is on at level 2 (file) unless `logIni` says otherwise.
  explicit HostInstall(const std::string& hostIni = "", const std::string& logIni = "Level=2\r\n");

  const std::wstring& Exe() const { return m_exe; }
  const std::wstring& Dir() const { return m_dir.path(); }
  // A folder of the install for the engine's profile ("--cache=<it>").
  std::wstring CacheDir() const { return m_dir / L"cache"; }
  // BrowserHost.log as text, without its byte-order mark.
  std::wstring LogText() const;
  // The engine layer's log beside the host: its path, and its UTF-8 text.
  std::wstring EngineLogPath() const { return m_dir / L"engine.log"; }
  std::string EngineLogText() const;

 private:
  testing_support::TempDir m_dir;
  std::wstring m_exe;
};

// BrowserHost.exe of the build, beside this test executable.
std::wstring BuiltHost();

}  // namespace host_tests
