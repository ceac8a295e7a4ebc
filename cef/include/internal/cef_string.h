#pragma once

#include <string>

#include "include/internal/cef_string_types.h"

// The framework's string: UTF-16, convertible from and to UTF-8 and wide
// text. A CefString either owns its cef_string_t or refers to one that
// belongs to a structure: `CefString(&cookie.name) = "Q"` writes into the
// cookie's own field.
class CefString {
 public:
  CefString() = default;
  CefString(const CefString& other) { FromString16(other.c_str(), other.length()); }
  CefString(CefString&& other) noexcept;
  CefString(const std::wstring& text) { FromWString(text); }
  CefString(const wchar_t* text) { if (text) FromString16(text, wcslen(text)); }
  CefString(const std::string& utf8) { FromString(utf8); }
  CefString(const char* utf8) { if (utf8) FromString(utf8); }
  // A copy of `src`.
  CefString(const cef_string_t* src) { if (src) FromString16(src->str, src->length); }
  // Refers to `str` without owning it: writes go into `str`.
  CefString(cef_string_t* str) : string_(str), owner_(false) {}
  ~CefString() { ClearAndFree(); }

  CefString& operator=(const CefString& other);
  CefString& operator=(CefString&& other) noexcept;
  CefString& operator=(const std::wstring& text) { FromWString(text); return *this; }
  CefString& operator=(const wchar_t* text) { FromString16(text, text ? wcslen(text) : 0); return *this; }
  CefString& operator=(const std::string& utf8) { FromString(utf8); return *this; }
  CefString& operator=(const char* utf8) { FromString(utf8 ? std::string(utf8) : std::string()); return *this; }

  // Never null: an empty string gives "".
  const char16* c_str() const { return string_ && string_->str ? string_->str : L""; }
  size_t length() const { return string_ ? string_->length : 0; }
  size_t size() const { return length(); }
  bool empty() const { return length() == 0; }
  void clear();
  int compare(const CefString& other) const;

  std::string ToString() const;  // UTF-8
  std::wstring ToWString() const { return std::wstring(c_str(), length()); }
  std::u16string ToString16() const;
  bool FromString(const std::string& utf8);
  bool FromWString(const std::wstring& text) { return FromString16(text.data(), text.size()); }
  bool FromString16(const char16* text, size_t length);
  bool FromASCII(const char* ascii) { return FromString(ascii ? ascii : ""); }

  operator std::string() const { return ToString(); }
  operator std::wstring() const { return ToWString(); }

  const cef_string_t* GetStruct() const { return string_; }
  cef_string_t* GetWritableStruct();

  bool operator==(const CefString& other) const { return compare(other) == 0; }
  bool operator!=(const CefString& other) const { return compare(other) != 0; }
  bool operator<(const CefString& other) const { return compare(other) < 0; }

 private:
  void ClearAndFree();

  cef_string_t* string_ = nullptr;
  bool owner_ = false;
};

typedef CefString CefStringUTF16;
