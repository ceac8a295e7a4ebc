#pragma once

// The bounded copy that needs nothing of Windows: the channel's in-bound
// decoding uses it, and is built natively too (tests/native).

#include <cstddef>
#include <cstring>

namespace utils {

// Copies narrow text of at most `srcBytes` bytes (it ends earlier at a NUL)
// into `dst`, keeping at most `capacity` - 1 bytes and a terminator. Never
// reads past `srcBytes`, so `src` need not be terminated.
inline void CopyBoundedFrom(char* dst, size_t capacity, const char* src, size_t srcBytes) {
  if (capacity == 0) return;
  size_t length = src ? (srcBytes < capacity - 1 ? srcBytes : capacity - 1) : 0;
  if (const void* nul = length ? memchr(src, 0, length) : nullptr) length = static_cast<const char*>(nul) - src;
  if (length) memcpy(dst, src, length);
  dst[length] = '\0';
}

}  // namespace utils
