#include <algorithm>
#include <memory>
#include <vector>

#include "include/cef_cookie.h"
#include "runtime/context/runtime_context.h"
#include "runtime/cookies/cookie_account.h"
#include "runtime/cookies/cookie_url.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr double kLongAgo = 1;  // an expiry in 1970 removes a cookie

CefCookie ToCefCookie(const Json& cookie) {
  CefCookie result;
  CefString(&result.name) = cookie.value("name", std::string());
  CefString(&result.value) = cookie.value("value", std::string());
  CefString(&result.domain) = cookie.value("domain", std::string());
  CefString(&result.path) = cookie.value("path", std::string());
  result.secure = cookie.value("secure", false);
  result.httponly = cookie.value("httpOnly", false);
  result.has_expires = !cookie.value("session", true);
  if (result.has_expires) cef_time_from_doublet(cookie.value("expires", 0.0), &result.expires);
  return result;
}

Json ToEngineCookie(const std::string& url, const CookieUrl& parsed, const CefCookie& cookie) {
  Json param = {{"name", CefString(&cookie.name).ToString()},
                {"value", CefString(&cookie.value).ToString()},
                {"url", url},
                {"secure", cookie.secure != 0},
                {"httpOnly", cookie.httponly != 0}};
  const std::string domain = CefString(&cookie.domain).ToString();
  if (!domain.empty()) param["domain"] = domain;
  std::string path = CefString(&cookie.path).ToString();
  if (path.empty()) {
    // The URL's default path: its directory.
    path = parsed.path.substr(0, std::max<size_t>(parsed.path.rfind('/'), 1));
  }
  param["path"] = path;
  if (cookie.has_expires) {
    double expires = 0;
    if (cef_time_to_doublet(&cookie.expires, &expires)) param["expires"] = expires;
  }
  return param;
}

CookieAccount* Account() {
  RuntimeContext* context = RuntimeContext::Get();
  return context ? &context->Cookies() : nullptr;
}

// Runs `work` on TID_IO with the account's cookies, or not at all when no
// engine can give them.
void WithAllCookies(std::function<void(Json cookies)> work) {
  if (CookieAccount* account = Account()) account->WithCookies(std::move(work));
}

// `done` (may be empty) runs on TID_IO once every engine has deleted them.
void Delete(const std::vector<Json>& cookies, std::function<void()> done = {}) {
  CookieAccount* account = Account();
  if (!account || cookies.empty()) {
    if (done) done();
    return;
  }
  Json params = Json::array();
  for (const auto& cookie : cookies) params.push_back(CookieParamOf(cookie, kLongAgo));
  account->Set(params, [done](bool) {
    if (done) done();
  });
}

// Hands the cookies to the visitor one by one on TID_IO, deleting those it
// asks to delete; no call when there are none.
void Visit(CefRefPtr<CefCookieVisitor> visitor, const std::vector<Json>& cookies) {
  std::vector<Json> doomed;
  const int total = static_cast<int>(cookies.size());
  for (int i = 0; i < total; ++i) {
    bool deleteCookie = false;
    const bool more = visitor->Visit(ToCefCookie(cookies[i]), i, total, deleteCookie);
    if (deleteCookie) doomed.push_back(cookies[i]);
    if (!more) break;
  }
  Delete(doomed);
}

class CookieManager : public CefCookieManager {
 public:
  bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) override {
    if (!visitor || !RuntimeContext::Get()) return false;
    WithAllCookies([visitor](Json cookies) { Visit(visitor, std::vector<Json>(cookies.begin(), cookies.end())); });
    return true;
  }

  bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) override {
    const auto parsed = ParseCookieUrl(url.ToString());
    if (!visitor || !parsed || !RuntimeContext::Get()) return false;
    WithAllCookies([visitor, parsed, includeHttpOnly](Json cookies) {
      std::vector<Json> sent;
      for (const auto& cookie : cookies) {
        if (CookieMatches(cookie, *parsed) && (includeHttpOnly || !cookie.value("httpOnly", false))) {
          sent.push_back(cookie);
        }
      }
      // As a request sends them: the longest path first.
      std::stable_sort(sent.begin(), sent.end(), [](const Json& a, const Json& b) {
        return a.value("path", std::string()).size() > b.value("path", std::string()).size();
      });
      Visit(visitor, sent);
    });
    return true;
  }

  bool SetCookie(const CefString& url, const CefCookie& cookie, CefRefPtr<CefSetCookieCallback> callback) override {
    const std::string address = url.ToString();
    const auto parsed = ParseCookieUrl(address);
    if (!parsed || !RuntimeContext::Get()) return false;
    Account()->Set(Json::array({ToEngineCookie(address, *parsed, cookie)}), [callback](bool ok) {
      if (callback) callback->OnComplete(ok);
    });
    return true;
  }

  bool DeleteCookies(const CefString& url, const CefString& cookie_name,
                     CefRefPtr<CefDeleteCookiesCallback> callback) override {
    const std::string address = url.ToString();
    const std::string name = cookie_name.ToString();
    const auto parsed = ParseCookieUrl(address);
    if ((!address.empty() && !parsed) || !RuntimeContext::Get()) return false;
    WithAllCookies([parsed, name, callback](Json cookies) {
      std::vector<Json> doomed;
      for (const auto& cookie : cookies) {
        if (Selected(cookie, parsed, name)) doomed.push_back(cookie);
      }
      const int count = static_cast<int>(doomed.size());
      Delete(doomed, [callback, count] {
        if (callback) callback->OnComplete(count);
      });
    });
    return true;
  }

  bool FlushStore(CefRefPtr<CefCompletionCallback> callback) override {
    CookieAccount* account = Account();
    if (!account) return false;
    // The journal waits for the stores themselves, within the flush's
    // deadline.
    account->Flush([callback] {
      if (callback) callback->OnComplete();
    });
    return true;
  }

 private:
  // Which cookies DeleteCookies takes: every one without a URL; the
  // host's own (any path) with only a URL; the host and domain cookies of
  // that name that the URL would get with both.
  static bool Selected(const Json& cookie, const std::optional<CookieUrl>& url, const std::string& name) {
    if (!url) return true;
    if (name.empty()) return cookie.value("domain", std::string()) == url->host;
    return cookie.value("name", std::string()) == name && DomainMatches(cookie, *url);
  }

  IMPLEMENT_REFCOUNTING(CookieManager);
};

}  // namespace

}  // namespace cef_runtime

CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(CefRefPtr<CefCompletionCallback> callback) {
  static CefRefPtr<CefCookieManager> manager = new cef_runtime::CookieManager();
  // The store is ready once an engine runs with the saved cookies.
  if (callback) {
    if (cef_runtime::CookieAccount* account = cef_runtime::Account()) account->WhenReady([callback] { callback->OnComplete(); });
  }
  return manager;
}
