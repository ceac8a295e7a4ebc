#pragma once

// What the layer's frame benchmarks share: the clock the animation pages
// stamp into their pixels (cef/tests/pages/bench.js), reading that stamp
// back from a painted frame, and this process's CPU time.

#include <windows.h>

#include <cstdint>

// Milliseconds since 1970: the pages' Date.now().
inline ULONGLONG NowMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const ULONGLONG units = (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return units / 10000 - 11644473600000ULL;
}

// How old a BGRA frame `width` pixels wide is, in ms: the page stamps
// Date.now() modulo 65536 as four grey blocks of one hex digit each.
inline int StampAgeMs(const void* frame, int width) {
  const uint8_t* pixels = static_cast<const uint8_t*>(frame);
  int stamp = 0;
  for (int k = 0; k < 4; ++k) stamp = stamp * 16 + pixels[(8 * width + 16 * k + 8) * 4 + 1] / 16;
  return static_cast<int>((NowMs() % 65536 - stamp + 65536) % 65536);
}

// This process's CPU time, kernel and user, in ms.
inline double OwnCpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ms = [](const FILETIME& t) { return ((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}
