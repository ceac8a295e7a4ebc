#pragma once

#include <cstdint>

#include "include/base/cef_callback.h"
#include "include/cef_base.h"

// The browser manager's operations on the engine's global cookie store.
// Called on the main thread (CEF's UI thread); none reports failure.

// Writes the session cookie `name`=`value` on `domain` (path "/") for the
// account site URL. The write is queued on the UI thread; `written` runs on
// the UI thread once the store has taken it (or refused it).
void SetSiteCookie(CefString name, CefString domain, CefString value, base::Closure written);

// Deletes every cookie of every host and domain, queued on the UI thread;
// `deleted` runs on the UI thread once the store is done.
void DeleteAllCookies(base::Closure deleted);

// Raises CookieTextSignal(browserId, "name=value;...") on CEF's IO thread
// after the last cookie that a request to `url` would send, HttpOnly ones
// included. Nothing is raised when the URL has no cookie.
void ReportUrlCookies(int32_t browserId, CefString url);
