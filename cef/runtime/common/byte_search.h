#pragma once

#include <cstddef>

namespace cef_runtime {

// The first byte in [begin, end) that is `a` or `b`, or `end`. Sixteen
// bytes a step: the engine's frame messages are up to a megabyte long and
// each is searched more than once, and the C runtime's memchr of some
// systems (Wine's among them) goes byte by byte (measured: 2.3 GB/s, a
// seventh of the speed of a copy).
const char* FindEither(const char* begin, const char* end, char a, char b);

inline const char* FindByte(const char* begin, const char* end, char c) { return FindEither(begin, end, c, c); }

}  // namespace cef_runtime
