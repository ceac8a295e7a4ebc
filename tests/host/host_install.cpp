#include "tests/host/host_install.h"

#include <cstring>
#include <vector>

namespace host_tests {

using namespace testing_support;

std::wstring BuiltHost() {
  const std::wstring self = SelfPath();
  return self.substr(0, self.rfind(L'\\')) + L"\\BrowserHost.exe";
}

HostInstall::HostInstall(const std::string& hostIni, const std::string& logIni) : m_exe(m_dir / L"BrowserHost.exe") {
  CopyFileTo(BuiltHost(), m_exe);
  MakeDirectory(CacheDir());
  if (!logIni.empty()) WriteTextFile(m_dir / L"Log.ini", "[Log]\r\n" + logIni);
  if (!hostIni.empty()) WriteTextFile(m_dir / L"BrowserHost.ini", "[Account]\r\n" + hostIni);
}

std::wstring HostInstall::LogText() const {
  const std::vector<unsigned char> bytes = ReadFileBytes(m_dir / L"BrowserHost.log");
  if (bytes.size() < 2) return L"";
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  return text;
}

}  // namespace host_tests
