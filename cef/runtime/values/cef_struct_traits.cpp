/*
 * Clears and copies the settings and cookie structures by walking a table of pointers to their
 * string fields; a string field left out of its table would be copied as a bare pointer, and two
 * structures would then share one buffer.
 */
#include "include/internal/cef_types_wrappers.h"

namespace {

// The string fields of each structure that owns strings.
constexpr cef_string_t cef_settings_t::*kSettingsStrings[] = {
    &cef_settings_t::browser_subprocess_path, &cef_settings_t::cache_path,  &cef_settings_t::user_agent,
    &cef_settings_t::product_version,         &cef_settings_t::locale,      &cef_settings_t::log_file,
    &cef_settings_t::accept_language_list,
};
constexpr cef_string_t cef_cookie_t::*kCookieStrings[] = {
    &cef_cookie_t::name,
    &cef_cookie_t::value,
    &cef_cookie_t::domain,
    &cef_cookie_t::path,
};

// Copies every plain field of `src` and duplicates its strings, freeing
// what `target` held.
template <class T, size_t N>
void CopyWithStrings(const T* src, T* target, cef_string_t T::*const (&strings)[N]) {
  // The plain assignment overwrites the target's string pointers with those of `src`. Putting the
  // kept ones back first lets each copy release the target's own old text and not the source's.
  T kept = *target;
  *target = *src;
  for (auto field : strings) {
    target->*field = kept.*field;
    CefCopyStructString(src->*field, &(target->*field));
  }
}

template <class T, size_t N>
void ClearStrings(T* s, cef_string_t T::*const (&strings)[N]) {
  // Plain fields keep their values.
  for (auto field : strings) cef_string_clear(&(s->*field));
}

}  // namespace

void CefSettingsTraits::clear(struct_type* s) { ClearStrings(s, kSettingsStrings); }
// The unnamed flag has no effect: the strings are duplicated whatever the caller passes.
void CefSettingsTraits::set(const struct_type* src, struct_type* target, bool) {
  CopyWithStrings(src, target, kSettingsStrings);
}

void CefCookieTraits::clear(struct_type* s) { ClearStrings(s, kCookieStrings); }
void CefCookieTraits::set(const struct_type* src, struct_type* target, bool) {
  CopyWithStrings(src, target, kCookieStrings);
}
