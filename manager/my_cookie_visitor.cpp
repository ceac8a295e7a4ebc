/*
 * Builds one text across the calls of a visit and hands it over when the count shows that the
 * visit is complete.
 */
#include "manager/my_cookie_visitor.h"

#include "include/wrapper/cef_helpers.h"
#include "manager/signals.h"

bool CMyCookieVisitor::Visit(const CefCookie& cookie, int count, int total, bool&) {
  CEF_REQUIRE_IO_THREAD();
  const CefString name(&cookie.name);
  const CefString value(&cookie.value);
  // A cookie without a name or a value adds nothing.
  if (!name.empty() && !value.empty()) cookieText += name.ToWString() + L"=" + value.ToWString() + L";";
  // Counting starts at 0: of 3 cookies, 0 and 1 go on and 2 raises the signal, even if cookie 2
  // itself was skipped above.
  if (count != total - 1) return true;
  CookieTextSignal()(browserId, cookieText.c_str());
  return false;
}
