/*
 * Gives a test its own copy of the host program, with any ini files written beside it before a
 * launch can read them, and reads back the logs found there.
 */
#include "tests/host/host_install.h"

#include <vector>

namespace host_tests {

using namespace testing_support;

std::wstring BuiltHost() {
  const std::wstring self = SelfPath();
  return self.substr(0, self.rfind(L'\\')) + L"\\BrowserHost.exe";
}

// m_exe is built from m_dir, so m_dir must stay declared before it in the class.
HostInstall::HostInstall(const std::string& hostIni, const std::string& logIni) : m_exe(m_dir / L"BrowserHost.exe") {
  CopyFileTo(BuiltHost(), m_exe);
  MakeDirectory(CacheDir());
  if (!logIni.empty()) WriteTextFile(m_dir / L"Log.ini", "[Log]\r\n" + logIni);
  if (!hostIni.empty()) WriteTextFile(m_dir / L"BrowserHost.ini", "[Account]\r\n" + hostIni);
}

std::wstring HostInstall::LogText() const {
  return Utf16Text(ReadFileBytes(m_dir / L"BrowserHost.log"));
}

std::string HostInstall::EngineLogText() const {
  const std::vector<unsigned char> bytes = ReadFileBytes(EngineLogPath());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace host_tests
