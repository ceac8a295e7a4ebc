#pragma once

// Copies into fixed buffers that always end in a terminator and never
// overrun: what does not fit is cut without notice.

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "utils/bounded_copy.h"

namespace utils {

template <size_t N>
void CopyBounded(wchar_t (&dst)[N], const wchar_t* src) {
  wcsncpy_s(dst, N, src ? src : L"", _TRUNCATE);
}

template <size_t N>
void CopyBounded(char (&dst)[N], const char* src) {
  strncpy_s(dst, N, src ? src : "", _TRUNCATE);
}

template <size_t N>
void AppendBounded(wchar_t (&dst)[N], const wchar_t* src) {
  wcsncat_s(dst, N, src, _TRUNCATE);
}

template <size_t N>
void AppendBounded(char (&dst)[N], const char* src) {
  strncat_s(dst, N, src, _TRUNCATE);
}

// Converts NUL-terminated narrow text of code page `codePage` into `dst`;
// text that would not fit is dropped as a whole conversion failure, leaving
// `dst` empty rather than unterminated.
inline void WideFromCodePageBounded(wchar_t* dst, size_t capacity, UINT codePage, const char* src) {
  if (capacity == 0) return;
  int written = MultiByteToWideChar(codePage, 0, src, -1, dst, static_cast<int>(capacity));
  if (written <= 0) dst[0] = L'\0';
  dst[capacity - 1] = L'\0';
}

// Converts NUL-terminated UTF-16 `src` (null: empty) to code page `codePage`
// and keeps the first `capacity` - 1 bytes of the result and a terminator;
// the cut may split a multi-byte character. Converts in chunks on the stack,
// so arbitrarily long text costs no heap.
inline void CodePageFromWideBounded(char* dst, size_t capacity, UINT codePage, const wchar_t* src) {
  if (capacity == 0) return;
  constexpr size_t kChunkUnits = 256;
  char chunk[kChunkUnits * 4];  // no code page needs more than 4 bytes per UTF-16 unit
  size_t used = 0;
  for (const wchar_t* next = src ? src : L""; *next && used + 1 < capacity;) {
    size_t units = 0;
    while (units < kChunkUnits && next[units]) ++units;
    // A surrogate pair converts as one character: never end a chunk inside it.
    if (units == kChunkUnits && IS_HIGH_SURROGATE(next[units - 1]) && IS_LOW_SURROGATE(next[units])) --units;
    const int bytes = WideCharToMultiByte(codePage, 0, next, static_cast<int>(units), chunk, sizeof(chunk), nullptr,
                                          nullptr);
    if (bytes <= 0) break;
    const size_t room = capacity - 1 - used;
    const size_t take = static_cast<size_t>(bytes) < room ? static_cast<size_t>(bytes) : room;
    memcpy(dst + used, chunk, take);
    used += take;
    next += units;
  }
  dst[used] = '\0';
}

template <size_t N>
void CodePageFromWideBounded(char (&dst)[N], UINT codePage, const wchar_t* src) {
  CodePageFromWideBounded(dst, N, codePage, src);
}

}  // namespace utils
