#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_callback.h"
#include "include/internal/cef_types_wrappers.h"

class CefCookieVisitor;
class CefSetCookieCallback;
class CefDeleteCookiesCallback;

// The engine's cookie store. Methods may be called on any thread; every
// callback and visitor runs on TID_IO.
class CefCookieManager : public virtual CefBase {
 public:
  // `callback` runs once the store can be used.
  static CefRefPtr<CefCookieManager> GetGlobalManager(CefRefPtr<CefCompletionCallback> callback);

  // Every cookie, in the store's order. False when the store cannot be
  // reached.
  virtual bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) = 0;
  // The cookies that a request to `url` would send (the longest path
  // first); without `includeHttpOnly` the HttpOnly ones are left out. No
  // call at all when none matches.
  virtual bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) = 0;
  // Sets a cookie for `url`; an empty cookie domain makes it the host's
  // own, an empty path means the URL's default path. False for an invalid
  // URL; `callback` says whether the store took the cookie.
  virtual bool SetCookie(const CefString& url, const CefCookie& cookie, CefRefPtr<CefSetCookieCallback> callback) = 0;
  // Empty `url` and `cookie_name`: every cookie. Only `url`: that host's
  // own cookies, not its domain cookies. Both: the host and domain cookies
  // of that name that match the URL.
  virtual bool DeleteCookies(const CefString& url, const CefString& cookie_name,
                             CefRefPtr<CefDeleteCookiesCallback> callback) = 0;
  // When `callback` runs, every cookie written before is durable: a
  // process that ends right after finds it at its next start (session
  // cookies too, when CefSettings.persist_session_cookies is set).
  virtual bool FlushStore(CefRefPtr<CefCompletionCallback> callback) = 0;
};

class CefCookieVisitor : public virtual CefBase {
 public:
  // `count` runs from 0 to `total` − 1. Set `deleteCookie` to delete this
  // cookie; return false to stop.
  virtual bool Visit(const CefCookie& cookie, int count, int total, bool& deleteCookie) = 0;
};

class CefSetCookieCallback : public virtual CefBase {
 public:
  virtual void OnComplete(bool success) = 0;
};

class CefDeleteCookiesCallback : public virtual CefBase {
 public:
  virtual void OnComplete(int num_deleted) = 0;
};
