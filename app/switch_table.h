#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The switches that the host reads itself, by key.
enum SwitchKey : int32_t {
  kSwitchParentWindow = 0,  // --hPWnd=<decimal window handle>
};

struct SwitchDefinition {
  int32_t key;
  const wchar_t* name;
};

inline constexpr SwitchDefinition kSwitchDefinitions[] = {
    {kSwitchParentWindow, L"--hPWnd"},
};

// The switches found on a command line, as (key, value) pairs in the order
// they were found; a switch may occur more than once.
class SwitchTable {
 public:
  // Cuts `text` into space-separated tokens in place (pass a private copy)
  // and keeps every "name=value" token whose name is a definition's,
  // ignoring letter case. Always true.
  bool Parse(wchar_t* text);

  // The value of the first pair with `key`; empty when there is none.
  std::wstring Lookup(int32_t key) const;

 private:
  std::vector<std::pair<int32_t, std::wstring>> m_pairs;
};

// The process's switch table, created empty on first use.
SwitchTable& Switches();
