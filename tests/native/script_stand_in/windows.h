#pragma once

// Stand-in for the two Win32 calls the framework's string code makes, so
// that it builds natively: conversions between UTF-8 and UTF-16 for ASCII
// text, which is all the native tests pass (anything else fails, as an
// invalid sequence would).

#define CP_UTF8 65001

namespace script_stand_in {

// Copies `length` units of ASCII from `src` to `out` (when given, at most
// `room`); the count, or 0 for a unit that is not ASCII.
template <typename From, typename To>
int CopyAscii(const From* src, int length, To* out, int room) {
  for (int i = 0; i < length; ++i) {
    if (static_cast<unsigned>(src[i]) >= 0x80) return 0;
  }
  if (!out) return length;
  const int copied = length < room ? length : room;
  for (int i = 0; i < copied; ++i) out[i] = static_cast<To>(src[i]);
  return copied;
}

}  // namespace script_stand_in

inline int MultiByteToWideChar(unsigned, unsigned long, const char* src, int length, wchar_t* out, int room) {
  return script_stand_in::CopyAscii(src, length, out, room);
}

inline int WideCharToMultiByte(unsigned, unsigned long, const wchar_t* src, int length, char* out, int room,
                               const char*, int*) {
  return script_stand_in::CopyAscii(src, length, out, room);
}
