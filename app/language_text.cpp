/*
 * Builds a language tag, asking Windows only when the caller supplies none; when both locale
 * lookups fail, the result is just "_".
 */
#include "app/language_text.h"

#include <windows.h>

namespace {

std::wstring LocaleInfo(LCID locale, LCTYPE type) {
  wchar_t text[100] = L"";
  if (GetLocaleInfoW(locale, type, text, 100) <= 0) text[0] = L'\0';
  return text;
}

}  // namespace

std::wstring LanguageText(const std::wstring& switchValue) {
  if (!switchValue.empty()) return switchValue;
  const LCID locale = MAKELCID(GetUserDefaultLangID(), SORT_DEFAULT);
  return LocaleInfo(locale, LOCALE_SISO639LANGNAME) + L"_" + LocaleInfo(locale, LOCALE_SISO3166CTRYNAME);
}
