#pragma once

#include <string>

// Where the parent's account lives: the account web site, for which the
// account cookies are written, and the cookie domain they are set on. Read
// once from "BrowserHost.ini" beside the executable:
//
//   [Account]
//   SiteUrl=http://account.localhost/
//   CookieDomain=account.localhost
//
// Missing keys keep these defaults.
struct AccountSettings {
  std::wstring siteUrl;
  std::wstring cookieDomain;
};

const AccountSettings& Account();

// The settings in `iniPath`, with defaults for what it lacks.
AccountSettings ReadAccountSettings(const std::wstring& iniPath);
