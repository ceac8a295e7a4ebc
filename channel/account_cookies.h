#pragma once

// The account cookie string that the parent hands over after signing its
// user in: "Q=<value>;T=<value>;", possibly with further parts in any order.

#include <string>

struct AccountCookies {
  std::wstring q;
  std::wstring t;
};

// Each value is what follows the first "name=" anywhere in `text` (case
// matters), up to the next ";"; without the name, or without a ";" after
// it, the value is empty.
AccountCookies SplitAccountCookies(const std::wstring& text);
