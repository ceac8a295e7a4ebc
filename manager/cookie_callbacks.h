#pragma once

#include "include/base/cef_callback.h"
#include "include/cef_cookie.h"
#include "include/wrapper/cef_closure_task.h"

// Completion callbacks of one cookie write or delete: the store's answer is
// not looked at; `then` is posted to the UI thread (CEF calls these on its
// IO thread).
class EmptySetCookieCallback : public CefSetCookieCallback {
 public:
  explicit EmptySetCookieCallback(base::Closure then) : m_then(std::move(then)) {}
  void OnComplete(bool) override { CefPostTask(TID_UI, m_then); }

 private:
  base::Closure m_then;
  IMPLEMENT_REFCOUNTING(EmptySetCookieCallback);
};

class EmptyDelCookieCallback : public CefDeleteCookiesCallback {
 public:
  explicit EmptyDelCookieCallback(base::Closure then) : m_then(std::move(then)) {}
  void OnComplete(int) override { CefPostTask(TID_UI, m_then); }

 private:
  base::Closure m_then;
  IMPLEMENT_REFCOUNTING(EmptyDelCookieCallback);
};
