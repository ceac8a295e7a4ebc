#pragma once

#include <string>

// The language the engine runs with: `switchValue` when it is not empty,
// unchanged; otherwise the user's default language and country joined by an
// underscore ("en_US"), a part the system cannot supply being empty.
std::wstring LanguageText(const std::wstring& switchValue);
