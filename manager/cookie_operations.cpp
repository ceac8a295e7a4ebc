/*
 * Each operation asks for the global cookie manager anew and returns quietly when there is none,
 * in which case the closure it was given is dropped without being run. Writes and deletes are
 * posted as tasks, while a visit is started directly, so a visit can begin ahead of a write that
 * is still queued.
 */
#include "manager/cookie_operations.h"

#include "include/base/cef_bind.h"
#include "include/cef_cookie.h"
#include "include/wrapper/cef_closure_task.h"
#include "manager/cookie_callbacks.h"
#include "manager/my_cookie_visitor.h"
#include "utils/account_settings.h"

void SetSiteCookie(CefString name, CefString domain, CefString value, base::Closure written) {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  if (!manager) return;
  // The structure starts zeroed and has_expires is never set, which is what makes this a session
  // cookie.
  CefCookie cookie;
  CefString(&cookie.name) = name;
  CefString(&cookie.value) = value;
  CefString(&cookie.domain) = domain;
  CefString(&cookie.path) = "/";
  CefRefPtr<CefSetCookieCallback> callback = new EmptySetCookieCallback(std::move(written));
  // The bound task keeps its own copy of the cookie and references to the manager and callback, so
  // it can run after this function has returned.
  CefPostTask(TID_UI, base::Bind(&CefCookieManager::SetCookie, manager, CefString(Account().siteUrl), cookie, callback));
}

void DeleteAllCookies(base::Closure deleted) {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  if (!manager) return;
  CefRefPtr<CefDeleteCookiesCallback> callback = new EmptyDelCookieCallback(std::move(deleted));
  // An empty URL and name: every cookie of every host and domain.
  CefPostTask(TID_UI, base::Bind(&CefCookieManager::DeleteCookies, manager, CefString(), CefString(), callback));
}

void ReportUrlCookies(int32_t browserId, CefString url) {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  // The number given here comes back unchanged as the signal's first argument.
  if (manager) manager->VisitUrlCookies(url, true, new CMyCookieVisitor(browserId));
}
