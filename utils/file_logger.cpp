#include "utils/file_logger.h"

#include <algorithm>
#include <memory>
#include <new>

#include "utils/bounded_text.h"
#include "utils/module_path.h"

namespace utils {
namespace {

constexpr BYTE kByteOrderMark[] = {0xFF, 0xFE};
constexpr LONGLONG kMarkBytes = sizeof(kByteOrderMark);

// Serialises every open, write, trim and close of the log file, whichever
// thread logs.
CRITICAL_SECTION g_fileLock;

class FileLock {
 public:
  FileLock() { EnterCriticalSection(&g_fileLock); }
  ~FileLock() { LeaveCriticalSection(&g_fileLock); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
};

bool WriteAt(HANDLE file, LONGLONG offset, const void* data, DWORD size) {
  LARGE_INTEGER position{};
  position.QuadPart = offset;
  DWORD written = 0;
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
         (size == 0 || WriteFile(file, data, size, &written, nullptr));
}

bool ReadAt(HANDLE file, LONGLONG offset, void* data, DWORD size) {
  LARGE_INTEGER position{};
  position.QuadPart = offset;
  DWORD read = 0;
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
         ReadFile(file, data, size, &read, nullptr) && read == size;
}

// Offset, within `tail`, of the first line that starts in it; `tail` holds
// UTF-16 units and begins at an even file offset.
size_t FirstLineStart(const BYTE* tail, size_t size) {
  for (size_t i = 0; i + 1 < size; i += 2) {
    if (tail[i] == L'\n' && tail[i + 1] == 0) return i + 2;
  }
  return size;
}

// Rewrites the file as its byte-order mark followed by the newest whole
// lines that fit in `keep` bytes; the file position ends at the new end.
void KeepNewestLines(HANDLE file, LONGLONG size, LONGLONG keep) {
  LONGLONG start = std::max(kMarkBytes, size - keep);
  start += start & 1;
  const size_t tailSize = static_cast<size_t>(std::max<LONGLONG>(0, size - start));

  std::unique_ptr<BYTE[]> tail(new (std::nothrow) BYTE[tailSize ? tailSize : 1]);
  size_t from = tailSize;
  if (tail && ReadAt(file, start, tail.get(), static_cast<DWORD>(tailSize))) {
    from = start == kMarkBytes ? 0 : FirstLineStart(tail.get(), tailSize);
  }
  WriteAt(file, 0, kByteOrderMark, sizeof(kByteOrderMark));
  if (from < tailSize) {
    DWORD written = 0;
    WriteFile(file, tail.get() + from, static_cast<DWORD>(tailSize - from), &written, nullptr);
  }
  SetEndOfFile(file);
}

}  // namespace

CFileLogger::CFileLogger() {
  wchar_t exe[MAX_PATH];
  if (ModuleFileName(nullptr, exe)) LogFilePathFor(exe, m_path);
  InitializeCriticalSection(&g_fileLock);
}

int CFileLogger::Init(int32_t* sizeLimit) {
  if (sizeLimit) m_sizeLimit = static_cast<uint32_t>(*sizeLimit);
  {
    FileLock lock;
    m_file = CreateFileW(m_path, GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return 0;
    // The position is 0 right after opening: an existing file gets its first
    // two bytes replaced by the mark and keeps the rest.
    DWORD written = 0;
    WriteFile(m_file, kByteOrderMark, sizeof(kByteOrderMark), &written, nullptr);
  }
  SetTextColor();
  return 1;
}

void CFileLogger::Uninit() {
  FileLock lock;
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
}

int CFileLogger::WriteW(const wchar_t* line) {
  FileLock lock;
  if (m_file == INVALID_HANDLE_VALUE) return 0;
  TrimOrSeekToEnd();
  wchar_t buffer[kLogLineChars];
  CopyBounded(buffer, line);
  AppendBounded(buffer, L"\r\n");
  return WriteText(buffer);
}

int CFileLogger::WriteA(const char* line) {
  FileLock lock;
  if (m_file == INVALID_HANDLE_VALUE) return 0;
  TrimOrSeekToEnd();
  char narrow[kLogLineChars];
  CopyBounded(narrow, line);
  AppendBounded(narrow, "\r\n");
  wchar_t wide[kLogLineChars];
  WideFromCodePageBounded(wide, kLogLineChars, CP_ACP, narrow);
  return WriteText(wide);
}

void CFileLogger::TrimOrSeekToEnd() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_file, &size)) return;
  if (size.QuadPart <= static_cast<LONGLONG>(m_sizeLimit)) {
    SetFilePointerEx(m_file, LARGE_INTEGER{}, nullptr, FILE_END);
    return;
  }
  KeepNewestLines(m_file, size.QuadPart, m_sizeLimit / 2);
}

int CFileLogger::WriteText(const wchar_t* text) {
  DWORD written = 0;
  return WriteFile(m_file, text, static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)), &written, nullptr);
}

}  // namespace utils
