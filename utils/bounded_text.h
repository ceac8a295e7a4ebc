#pragma once

// Copies into fixed buffers that always end in a terminator and never
// overrun: what does not fit is cut without notice.

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>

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

}  // namespace utils
