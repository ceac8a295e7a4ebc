/*
 * Turns the parent's UTF-8 or Base64 bytes into strings and writes the host's text into a record's
 * fixed field.
 */
#include "channel/channel_text.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <vector>

#include "utils/bounded_text.h"

CefString TextFromParent(const char* utf8, size_t maxBytes) {
  return CefString(std::string(utf8, strnlen(utf8, maxBytes)));
}

void WriteRecordText(ChannelRecord& record, const wchar_t* text) {
  utils::CodePageFromWideBounded(record.text, CP_THREAD_ACP, text);
}

std::string DecodeBase64Text(const char* text) {
  DWORD size = 0;
  // Without a buffer this call only reports the size needed.
  if (!CryptStringToBinaryA(text, 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr) || size == 0) return {};
  std::vector<BYTE> decoded(size);
  if (!CryptStringToBinaryA(text, 0, CRYPT_STRING_BASE64, decoded.data(), &size, nullptr, nullptr)) return {};
  const char* bytes = reinterpret_cast<const char*>(decoded.data());
  // The decoded bytes need not contain a NUL, so `size` bounds the search.
  return std::string(bytes, strnlen(bytes, size));
}
