/*
 * Builds the start of a log line from parts that are added whole or not at all, each measured
 * against the room left.
 */
#include "utils/log_line.h"

#include <cwchar>

namespace utils {
namespace {

bool AppendPart(wchar_t (&line)[kLogLineChars], const wchar_t* part) {
  // "Equal" is refused too, since the terminator needs a place: 10239 characters fit, 10240 do
  // not.
  if (wcslen(line) + wcslen(part) >= kLogLineChars) return false;
  wcscat_s(line, part);
  return true;
}

bool AppendId(wchar_t (&line)[kLogLineChars], DWORD id) {
  wchar_t part[32];
  // Id 42 gives [0042], 65535 gives [65535] and 65536 gives [0x00010000].
  _snwprintf_s(part, _TRUNCATE, id < 0x10000 ? L"[%04u]" : L"[0x%08X]", id);
  return AppendPart(line, part);
}

}  // namespace

bool AppendLinePrefix(wchar_t (&line)[kLogLineChars], DWORD processId, DWORD threadId, const SYSTEMTIME& time,
                      const wchar_t* moduleName) {
  wchar_t stamp[64];
  _snwprintf_s(stamp, _TRUNCATE, L"[%04d-%02d-%02d %02d:%02d:%02d.%03d]", time.wYear, time.wMonth, time.wDay,
               time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
  if (!AppendId(line, processId) || !AppendId(line, threadId) || !AppendPart(line, stamp)) return false;

  wchar_t module[MAX_PATH + 3];
  _snwprintf_s(module, _TRUNCATE, L"[%s]", moduleName);
  // The result is ignored on purpose of the contract: without room for the module, the colon alone
  // can still complete the prefix.
  AppendPart(line, module);
  return AppendPart(line, L":");
}

}  // namespace utils
