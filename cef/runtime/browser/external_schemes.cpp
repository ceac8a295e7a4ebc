/*
 * Sorts URLs by the text before their first colon, and launches one through the Windows shell only
 * after the client's request handler allows it.
 */
#include "runtime/browser/external_schemes.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "include/internal/cef_string.h"

namespace cef_runtime {

bool IsExternalScheme(const std::string& url) {
  static const std::set<std::string> kEngineSchemes = {
      "http",  "https", "file",        "data",     "about",    "blob",       "javascript", "chrome",
      "chrome-error", "chrome-untrusted", "devtools", "filesystem", "view-source", "ws", "wss",
  };
  const size_t colon = url.find(':');
  // A one-letter "scheme" is a drive letter of a Windows path.
  if (colon == std::string::npos || colon < 2) return false;
  std::string scheme = url.substr(0, colon);
  // A character such as a slash before the colon means there is no scheme: "/a?b:c" gives false.
  if (!std::all_of(scheme.begin(), scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; })) {
    return false;
  }
  // The set holds lower-case names, so "HTTPS:" must be folded to match and give false; "MAILTO:x"
  // becomes "mailto", is not found, and gives true.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return kEngineSchemes.count(scheme) == 0;
}

void OfferToSystem(CefRefPtr<CefBrowser> browser, CefRefPtr<CefClient> client, const std::string& url) {
  // Refusal is the default: without a request handler, or when it leaves the flag alone, nothing
  // is launched.
  bool allow = false;
  if (auto request = client->GetRequestHandler()) request->OnProtocolExecution(browser, url, allow);
  if (allow) ShellExecuteW(nullptr, L"open", CefString(url).ToWString().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace cef_runtime
