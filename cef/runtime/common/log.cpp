#include "runtime/common/log.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "include/internal/cef_string.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

namespace {

constexpr int kOff = LOGSEVERITY_DISABLE;

// The severity from which lines are written; read without the lock.
std::atomic<int> g_minimum{kOff};

// Where lines go. Never destroyed, so that threads still ending while the
// process's statics are torn down can log.
struct LogFile {
  Mutex lock;  // guards the rest
  std::wstring path;
  HANDLE handle = INVALID_HANDLE_VALUE;
};

LogFile& File() {
  static LogFile* file = new LogFile;
  return *file;
}

const char* SeverityName(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::kVerbose: return "VERBOSE";
    case LogSeverity::kInfo: return "INFO";
    case LogSeverity::kWarning: return "WARNING";
    case LogSeverity::kError: return "ERROR";
  }
  return "";
}

std::wstring DefaultLogFile() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length > 0 && length < MAX_PATH ? length : 0);
  folder.erase(folder.find_last_of(L'\\') + 1);
  return folder + L"debug.log";
}

// With the lock held. The file is opened at the first line, so a log that
// stays quiet leaves no file behind.
void Append(LogFile& file, const std::string& line) {
  if (file.path.empty()) return;
  if (file.handle == INVALID_HANDLE_VALUE) {
    file.handle = CreateFileW(file.path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE) return;
  }
  DWORD written = 0;
  WriteFile(file.handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

void ConfigureLog(cef_log_severity_t severity, const std::wstring& path) {
  LogFile& file = File();
  std::lock_guard<Mutex> hold(file.lock);
  if (file.handle != INVALID_HANDLE_VALUE) CloseHandle(file.handle);
  file.handle = INVALID_HANDLE_VALUE;
  const bool off = severity == LOGSEVERITY_DISABLE;
  file.path = off ? std::wstring() : path.empty() ? DefaultLogFile() : path;
  g_minimum = off ? kOff : severity == LOGSEVERITY_DEFAULT ? static_cast<int>(LOGSEVERITY_INFO) : severity;
}

std::wstring LogFilePath() {
  LogFile& file = File();
  std::lock_guard<Mutex> hold(file.lock);
  return file.path;
}

bool LogEnabled(LogSeverity severity) { return static_cast<int>(severity) >= g_minimum.load(); }

LogLine::LogLine(LogSeverity severity, const char* file, int line) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char prefix[64];
  snprintf(prefix, sizeof(prefix), "[%lu:%lu:%02u%02u/%02u%02u%02u.%03u:", GetCurrentProcessId(),
           GetCurrentThreadId(), now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  text_ << prefix << SeverityName(severity) << ':' << file << '(' << line << ")] ";
}

LogLine::~LogLine() {
  text_ << '\n';
  LogFile& file = File();
  std::lock_guard<Mutex> hold(file.lock);
  Append(file, text_.str());
}

std::string Utf8(const std::wstring& text) { return CefString(text).ToString(); }

}  // namespace cef_runtime
