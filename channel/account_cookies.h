#pragma once

// The account cookie string that the parent hands over after signing its
// user in: "Q=<value>;T=<value>;", possibly with further parts in any order.

#include <string>

// The domain on which the host sets the account cookies "Q" and "T". A
// setting of this build: the account web site lives under it.
inline constexpr wchar_t kAccountCookieDomain[] = L"account.localhost";

struct AccountCookies {
  std::wstring q;
  std::wstring t;
};

// Each value is what follows the first "name=" anywhere in `text` (case
// matters), up to the next ";"; without the name, or without a ";" after
// it, the value is empty.
AccountCookies SplitAccountCookies(const std::wstring& text);
