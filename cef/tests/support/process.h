#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// A directory of its own under the temporary folder, removed with everything
// in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::wstring& path() const { return m_path; }
  std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

 private:
  std::wstring m_path;
};

std::wstring SelfPath();
void MakeDirectory(const std::wstring& path);
bool CopyFileTo(const std::wstring& from, const std::wstring& to);
bool FileExists(const std::wstring& path);
std::vector<unsigned char> ReadFileBytes(const std::wstring& path);
// The bytes after the first two (a byte-order mark) as UTF-16 text; empty
// for a shorter file.
std::wstring Utf16Text(const std::vector<unsigned char>& bytes);
void WriteFileBytes(const std::wstring& path, const void* data, size_t size);
void WriteTextFile(const std::wstring& path, const std::string& text);

struct ChildResult {
  DWORD exitCode = 0;
  std::string output;  // what the child wrote to its standard output
  bool finished = false;
};

// Starts `exe` with `args`, collects its standard output and waits for it to
// end, for at most `timeoutMs` (then the child is killed and `finished` is
// false).
ChildResult RunProcess(const std::wstring& exe, const std::vector<std::wstring>& args, DWORD timeoutMs = 30000);

// Starts `exe` with no console and no standard handles, and waits for it.
ChildResult RunDetached(const std::wstring& exe, const std::vector<std::wstring>& args, DWORD timeoutMs = 30000);

std::wstring CommandLineFor(const std::wstring& exe, const std::vector<std::wstring>& args);

// Starts a copy of this test executable in a child mode (see child_mode.h).
ChildResult RunChildMode(const std::wstring& exe, const std::wstring& mode, const std::vector<std::wstring>& args = {},
                         DWORD timeoutMs = 30000);

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

}  // namespace testing_support
