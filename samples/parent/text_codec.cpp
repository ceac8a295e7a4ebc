#include "samples/parent/text_codec.h"

#include <windows.h>

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

namespace {

std::wstring Widen(UINT codePage, const std::string& text) {
  const int size = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
  MultiByteToWideChar(codePage, 0, text.c_str(), -1, wide.data(), size);
  return wide;
}

}  // namespace

std::wstring FromUtf8(const std::string& text) { return Widen(CP_UTF8, text); }

// The host writes its texts in its thread's ANSI code page, which is the
// parent's too on the same machine.
std::wstring FromAnsi(const std::string& text) { return Widen(CP_ACP, text); }
