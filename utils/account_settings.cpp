/*
 * Reads the account's site address and cookie domain from an ini file, with built-in defaults for
 * absent keys. The first call of Account() does the reading; later calls return the same object.
 */
#include "utils/account_settings.h"

#include <windows.h>

#include "utils/module_path.h"

namespace {

constexpr wchar_t kSection[] = L"Account";
constexpr wchar_t kDefaultSiteUrl[] = L"http://account.localhost/";
constexpr wchar_t kDefaultCookieDomain[] = L"account.localhost";
constexpr DWORD kValueChars = 2048;

std::wstring ReadValue(const std::wstring& iniPath, const wchar_t* key, const wchar_t* fallback) {
  std::wstring value(kValueChars, L'\0');
  const DWORD length = GetPrivateProfileStringW(kSection, key, fallback, value.data(), kValueChars, iniPath.c_str());
  // The call returns the length without the terminator, so this cuts the buffer down to the text,
  // at most 2047 characters.
  value.resize(length);
  return value;
}

}  // namespace

AccountSettings ReadAccountSettings(const std::wstring& iniPath) {
  return {ReadValue(iniPath, L"SiteUrl", kDefaultSiteUrl), ReadValue(iniPath, L"CookieDomain", kDefaultCookieDomain)};
}

const AccountSettings& Account() {
  static const AccountSettings settings = ReadAccountSettings(utils::PathBesideExecutable(L"BrowserHost.ini"));
  return settings;
}
