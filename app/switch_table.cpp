#include "app/switch_table.h"

#include <windows.h>

#include <cwchar>
#include <new>

namespace {

void AddIfDefined(std::vector<std::pair<int32_t, std::wstring>>& pairs, const wchar_t* name,
                  const wchar_t* value) {
  for (const SwitchDefinition& definition : kSwitchDefinitions) {
    if (lstrcmpiW(name, definition.name) != 0) continue;
    try {
      pairs.emplace_back(definition.key, value);
    } catch (const std::bad_alloc&) {
      // Out of memory: this pair is lost, the rest of the line is still read.
    }
    return;
  }
}

}  // namespace

bool SwitchTable::Parse(wchar_t* text) {
  wchar_t* context = nullptr;
  for (wchar_t* token = wcstok_s(text, L" ", &context); token; token = wcstok_s(nullptr, L" ", &context)) {
    const size_t length = wcslen(token);
    wchar_t* equals = wcschr(token, L'=');
    const ptrdiff_t position = equals ? equals - token : -1;
    // A token that ends at its first "=" has no value.
    if (position + 1 >= static_cast<ptrdiff_t>(length)) continue;

    if (!equals) {
      AddIfDefined(m_pairs, L"", token);
      continue;
    }
    *equals = L'\0';
    AddIfDefined(m_pairs, token, equals + 1);
  }
  return true;
}

std::wstring SwitchTable::Lookup(int32_t key) const {
  for (const auto& [pairKey, value] : m_pairs) {
    if (pairKey == key) return value;
  }
  return {};
}

SwitchTable& Switches() {
  static SwitchTable table;
  return table;
}
