/*
 * Converts between calendar time in UTC and seconds since the Unix epoch, going through SYSTEMTIME
 * and FILETIME. The time_t functions build on the ones for double. Each function returns 1 on
 * success, and 0 with its output untouched on failure.
 */
#include "include/internal/cef_time.h"

#include <windows.h>

#include <cmath>

namespace {

// FILETIME counts 100 ns units from 1601; the Unix epoch is this many
// seconds later.
constexpr double kEpochDelta = 11644473600.0;
constexpr double kUnitsPerSecond = 1e7;

bool ToSystemTime(const cef_time_t& t, SYSTEMTIME* st) {
  *st = SYSTEMTIME{static_cast<WORD>(t.year),   static_cast<WORD>(t.month),  static_cast<WORD>(t.day_of_week),
                   static_cast<WORD>(t.day_of_month), static_cast<WORD>(t.hour), static_cast<WORD>(t.minute),
                   static_cast<WORD>(t.second), static_cast<WORD>(t.millisecond)};
  // Year and month are checked as the caller's ints, before narrowing to WORD can hide a negative
  // value. SystemTimeToFileTime rejects the other fields when they are out of range.
  return t.year >= 1601 && t.month >= 1 && t.month <= 12;
}

void FromSystemTime(const SYSTEMTIME& st, cef_time_t* t) {
  *t = cef_time_t{st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace

int cef_time_to_doublet(const cef_time_t* cef_time, double* time) {
  SYSTEMTIME st;
  FILETIME ft;
  if (!cef_time || !time || !ToSystemTime(*cef_time, &st) || !SystemTimeToFileTime(&st, &ft)) return 0;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // 1970-01-01 gives 116444736000000000 units, which is 11644473600 seconds and so 0 after the
  // subtraction.
  const ULONGLONG units = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  *time = static_cast<double>(units) / kUnitsPerSecond - kEpochDelta;
  return 1;
}

int cef_time_from_doublet(double time, cef_time_t* cef_time) {
  // Written as a negated comparison so that NaN is refused too.
  if (!cef_time || !(time > -kEpochDelta)) return 0;
  const ULONGLONG units = static_cast<ULONGLONG>(std::llround((time + kEpochDelta) * kUnitsPerSecond));
  const FILETIME ft{static_cast<DWORD>(units & 0xFFFFFFFF), static_cast<DWORD>(units >> 32)};
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&ft, &st)) return 0;
  FromSystemTime(st, cef_time);
  return 1;
}

// Rounds down and not towards zero, so half a second before the epoch, -0.5, becomes -1.
int cef_time_to_timet(const cef_time_t* cef_time, time_t* time) {
  double seconds = 0;
  if (!time || !cef_time_to_doublet(cef_time, &seconds)) return 0;
  *time = static_cast<time_t>(std::floor(seconds));
  return 1;
}

int cef_time_from_timet(time_t time, cef_time_t* cef_time) {
  return cef_time_from_doublet(static_cast<double>(time), cef_time);
}

int cef_time_now(cef_time_t* cef_time) {
  if (!cef_time) return 0;
  SYSTEMTIME st;
  GetSystemTime(&st);
  FromSystemTime(st, cef_time);
  return 1;
}
