/*
 * Implements the UTF-16 string structure of the C interface and the CefString class that wraps it.
 * New text ends up in cef_string_utf16_set, which records in `dtor` whether the structure must
 * free it. A CefString either owns its structure, made on the first write by GetWritableStruct, or
 * refers to one that belongs to somebody else; owner_ tells the two apart and decides what moving
 * and freeing may do.
 */
#include "include/internal/cef_string.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

namespace {

void FreeString16(char16* str) { delete[] str; }

}  // namespace

// With `copy` 0 the structure only borrows `src`: dtor stays null, and the caller must keep the
// text alive as long as it is used. Empty text is stored as a null pointer with length 0.
int cef_string_utf16_set(const char16* src, size_t src_len, cef_string_utf16_t* output, int copy) {
  if (!src) src_len = 0;
  // Copied before the old text is freed: `src` may point into it.
  char16* str = const_cast<char16*>(src);
  if (copy && src_len) {
    // The extra unit holds the terminator, which the length does not count.
    str = new char16[src_len + 1];
    memcpy(str, src, src_len * sizeof(char16));
    str[src_len] = 0;
  }
  cef_string_utf16_clear(output);
  if (src_len == 0) return 1;
  output->str = str;
  output->length = src_len;
  output->dtor = copy ? FreeString16 : nullptr;
  return 1;
}

void cef_string_utf16_clear(cef_string_utf16_t* str) {
  // Borrowed text has no dtor and is left alone. The reset below makes a second clear do nothing.
  if (str->str && str->dtor) str->dtor(str->str);
  str->str = nullptr;
  str->length = 0;
  str->dtor = nullptr;
}

int cef_string_utf8_to_utf16(const char* src, size_t src_len, cef_string_utf16_t* output) {
  if (src_len == 0) return cef_string_utf16_set(nullptr, 0, output, 1);
  // The first call only measures and the second one fills. The two bytes of "é", for example, need
  // one unit.
  const int units = MultiByteToWideChar(CP_UTF8, 0, src, static_cast<int>(src_len), nullptr, 0);
  if (units <= 0) {
    // The old text must not survive a failed conversion.
    cef_string_utf16_clear(output);
    return 0;
  }
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, src, static_cast<int>(src_len), wide.data(), units);
  // Copied, because `wide` is gone when this function returns.
  return cef_string_utf16_set(wide.data(), wide.size(), output, 1);
}

// The source is left without a structure, so it has nothing more to free. A moved reference
// remains a reference.
CefString::CefString(CefString&& other) noexcept
    : string_(std::exchange(other.string_, nullptr)), owner_(std::exchange(other.owner_, false)) {}

CefString& CefString::operator=(const CefString& other) {
  if (this != &other) FromString16(other.c_str(), other.length());
  return *this;
}

CefString& CefString::operator=(CefString&& other) noexcept {
  if (this == &other) return *this;
  if (!owner_ && string_) {
    // A reference to a structure's field keeps referring to it.
    FromString16(other.c_str(), other.length());
    return *this;
  }
  ClearAndFree();
  string_ = std::exchange(other.string_, nullptr);
  owner_ = std::exchange(other.owner_, false);
  return *this;
}

// Empties the text but keeps the structure, unlike ClearAndFree, so a reference still points at
// its field.
void CefString::clear() {
  if (string_) cef_string_utf16_clear(string_);
}

int CefString::compare(const CefString& other) const {
  const size_t common = length() < other.length() ? length() : other.length();
  // wmemcmp is skipped when either side is empty, as c_str() may then be null. For "ab" and "abc"
  // the two common units are equal and the length decides: -1.
  const int order = common ? wmemcmp(c_str(), other.c_str(), common) : 0;
  if (order != 0) return order;
  return length() < other.length() ? -1 : length() > other.length() ? 1 : 0;
}

std::string CefString::ToString() const {
  if (empty()) return {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, c_str(), static_cast<int>(length()), nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, c_str(), static_cast<int>(length()), utf8.data(), bytes, nullptr, nullptr);
  }
  return utf8;
}

std::u16string CefString::ToString16() const {
  return std::u16string(reinterpret_cast<const char16_t*>(c_str()), length());
}

bool CefString::FromString(const std::string& utf8) {
  return cef_string_utf8_to_utf16(utf8.data(), utf8.size(), GetWritableStruct()) != 0;
}

bool CefString::FromString16(const char16* text, size_t length) {
  if (!text) length = 0;
  // Storing nothing in a string that has no structure needs no allocation.
  if (!string_ && length == 0) return true;
  return cef_string_utf16_set(text, length, GetWritableStruct(), 1) != 0;
}

cef_string_t* CefString::GetWritableStruct() {
  if (!string_) {
    string_ = new cef_string_t{};
    owner_ = true;
  }
  return string_;
}

void CefString::ClearAndFree() {
  // A structure that is only referred to is not this object's to delete.
  if (!owner_ || !string_) return;
  cef_string_utf16_clear(string_);
  delete string_;
  string_ = nullptr;
  owner_ = false;
}
