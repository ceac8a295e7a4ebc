#pragma once

#include <cstddef>

// On Windows the framework's UTF-16 unit is wchar_t.
typedef wchar_t char16;

// A UTF-16 string as it crosses the framework's structures. `dtor`, when
// set, frees `str`.
typedef struct _cef_string_utf16_t {
  char16* str;
  size_t length;
  void (*dtor)(char16* str);
} cef_string_utf16_t;

typedef cef_string_utf16_t cef_string_t;

// Sets `output` to a copy of `src` (copy != 0) or to `src` itself, which the
// caller keeps alive. Returns 1.
int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_utf16_t* output, int copy);
// Frees what `str` owns and empties it.
void cef_string_utf16_clear(cef_string_utf16_t* str);
// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD. Return 1 on
// success.
int cef_string_utf8_to_utf16(const char* src, size_t src_len, cef_string_utf16_t* output);

#define cef_string_set cef_string_utf16_set
#define cef_string_clear cef_string_utf16_clear
