/*
 * Encodes bytes with two calls to crypt32, one to measure and one to write.
 */
#include "support/base64_text.h"

#include <windows.h>
#include <wincrypt.h>

namespace testing_support {

std::string Base64(const void* data, size_t size) {
  if (size == 0) return {};
  const auto* bytes = static_cast<const BYTE*>(data);
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD length = 0;
  CryptBinaryToStringA(bytes, static_cast<DWORD>(size), flags, nullptr, &length);
  std::string text(length, '\0');
  CryptBinaryToStringA(bytes, static_cast<DWORD>(size), flags, text.data(), &length);
  // The measured length includes the closing NUL, the written one does not; this drops it.
  text.resize(length);
  return text;
}

}  // namespace testing_support
