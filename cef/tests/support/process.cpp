/*
 * Gives tests temporary folders, small file helpers, UTF-8 conversion and ways to run child
 * processes. RunChildMode() adds a mode switch and goes through RunProcess(), which captures
 * output over a pipe; RunDetached() starts the child without one. Both runners build their command
 * line with CommandLineFor(), wait, kill a child that overruns its time, and return its exit code
 * in a ChildResult.
 */
#include "support/process.h"

#include <shellapi.h>

#include <cstring>
#include <thread>

#include "runtime/common/command_line_quote.h"
#include "support/thread_checks.h"

namespace testing_support {

TempDir::TempDir() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  static LONG counter = 0;
  // The process id separates test processes running at once, the interlocked counter separates
  // objects within one process, and the tick count separates later runs that get the same id.
  m_path = std::wstring(base) + L"bh-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter)) + L"-" + std::to_wstring(GetTickCount64());
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempDir::~TempDir() {
  // SHFileOperation wants a double-NUL-terminated list.
  std::wstring from = m_path + L'\0';
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // Suppresses confirmation and error dialogs, which would otherwise stop an unattended test.
  operation.fFlags = FOF_NO_UI;
  SHFileOperationW(&operation);
}

std::wstring SelfPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

void MakeDirectory(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

bool CopyFileTo(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE); }

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<unsigned char> ReadFileBytes(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  // Sharing read, write and delete lets a file be read while another process still has it open,
  // such as a log being written. A file that cannot be opened gives the same empty result as an
  // empty one.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  // Read to the end rather than to the reported size: files of /proc (seen
  // through Wine's drive Z:) report a size of 0.
  unsigned char chunk[65536];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0) {
    bytes.insert(bytes.end(), chunk, chunk + read);
  }
  CloseHandle(file);
  return bytes;
}

std::wstring Utf16Text(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 2) return L"";
  // Two bytes make one character after the mark, and an odd last byte is dropped: 7 bytes give (7
  // - 2) / 2 = 2 characters.
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  return text;
}

void WriteFileBytes(const std::wstring& path, const void* data, size_t size) {
  // CREATE_ALWAYS replaces an existing file's content rather than adding to it.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

void WriteTextFile(const std::wstring& path, const std::string& text) { WriteFileBytes(path, text.data(), text.size()); }

ChildResult RunProcess(const std::wstring& exe, const std::vector<std::wstring>& args, DWORD timeoutMs) {
  ChildResult result;
  // The TRUE makes both pipe ends inheritable; the read end is taken back below, so the child
  // receives only the write end.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine = CommandLineFor(exe, args);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process);
  // The parent's copy of the write end must go before reading starts. While it stays open,
  // ReadFile() never reports the end of the pipe and the reader would not finish.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    // When the start fails, exitCode holds the Windows error and finished stays false.
    result.exitCode = GetLastError();
    return result;
  }

  // The pipe is drained while the child runs. If it were read only after the wait, a child that
  // writes more than the pipe holds would block and run into the timeout.
  std::thread reader([&] {
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, chunk, sizeof(chunk), &read, nullptr) && read) result.output.append(chunk, read);
  });
  result.finished = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
  if (!result.finished) TerminateProcess(process.hProcess, 1);
  // TerminateProcess() only requests the end, so this second wait is needed before the exit code
  // is final. A killed child normally reports 1.
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  // The reader appends to result.output, so it must have ended before the result is returned and
  // before its pipe handle is closed.
  reader.join();
  ExpectNoWrongThread(result.exitCode, exe);
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

std::wstring CommandLineFor(const std::wstring& exe, const std::vector<std::wstring>& args) {
  // The program comes first because a Windows child expects its own name as argument 0.
  std::wstring commandLine = cef_runtime::QuoteCommandLineArgument(exe);
  for (const std::wstring& arg : args) commandLine += L" " + cef_runtime::QuoteCommandLineArgument(arg);
  return commandLine;
}

ChildResult RunDetached(const std::wstring& exe, const std::vector<std::wstring>& args, DWORD timeoutMs) {
  ChildResult result;
  std::wstring commandLine = CommandLineFor(exe, args);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // FALSE keeps the parent's inheritable handles out of the child, and DETACHED_PROCESS gives it
  // no console; output therefore stays empty in the result.
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                      &startup, &process)) {
    result.exitCode = GetLastError();
    return result;
  }
  result.finished = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
  if (!result.finished) TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  ExpectNoWrongThread(result.exitCode, exe);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

ChildResult RunChildMode(const std::wstring& exe, const std::wstring& mode, const std::vector<std::wstring>& args,
                         DWORD timeoutMs) {
  std::vector<std::wstring> all{L"--child=" + mode};
  all.insert(all.end(), args.begin(), args.end());
  return RunProcess(exe, all, timeoutMs);
}

std::wstring Widen(const std::string& text) {
  // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough. "é" is 2 bytes and
  // becomes 1 unit, and the string is then cut to the count written.
  std::wstring wide(text.size(), L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                              static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n : 0);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  // The first call only measures; the second fills a string of exactly that size. Empty text
  // measures 0 and gives an empty string.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(n > 0 ? n : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

}  // namespace testing_support
