/*
 * Cuts the two account values out of a cookie string by plain substring search: "Q=a;T=b;" gives
 * "a" and "b", while "Q=a" gives two empty values.
 */
#include "channel/account_cookies.h"

#include <cwchar>

namespace {

std::wstring ValueOf(const std::wstring& text, const wchar_t* key) {
  const size_t start = text.find(key);
  if (start == std::wstring::npos) return {};
  const size_t valueStart = start + wcslen(key);
  const size_t end = text.find(L';', valueStart);
  if (end == std::wstring::npos) return {};
  return text.substr(valueStart, end - valueStart);
}

}  // namespace

AccountCookies SplitAccountCookies(const std::wstring& text) { return {ValueOf(text, L"Q="), ValueOf(text, L"T=")}; }
