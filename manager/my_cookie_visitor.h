#pragma once

#include <cstdint>
#include <string>

#include "include/cef_cookie.h"

// Collects the cookies of one visit as "name=value;" each and raises
// CookieTextSignal with them after the last one. CEF calls it on its IO
// thread, one cookie at a time.
class CMyCookieVisitor : public CefCookieVisitor {
 public:
  explicit CMyCookieVisitor(int32_t browserId) : browserId(browserId) {}

  // CefCookieVisitor methods:
  bool Visit(const CefCookie& cookie, int count, int total, bool& deleteCookie) override;

 private:
  std::wstring cookieText;  // IO thread
  const int32_t browserId;

  IMPLEMENT_REFCOUNTING(CMyCookieVisitor);
};
