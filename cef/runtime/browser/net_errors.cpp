/*
 * Turns the engine's textual network error into the numeric code that load handlers receive. The
 * text must start with a fixed prefix; the rest is looked up in a constant table, and whatever is
 * not found there becomes ERR_FAILED, so callers always get an error code back.
 * PageEvents::OnRequestFailed is the caller that passes the engine's text through here.
 */
#include "runtime/browser/net_errors.h"

#include <map>

namespace cef_runtime {

cef_errorcode_t NetErrorCode(const std::string& errorText) {
  // The framework's codes, and a few more of Chromium's that pages meet.
  static const std::map<std::string, int> kCodes = {
      {"FAILED", -2}, {"ABORTED", -3}, {"INVALID_ARGUMENT", -4}, {"INVALID_HANDLE", -5},
      {"FILE_NOT_FOUND", -6}, {"TIMED_OUT", -7}, {"FILE_TOO_BIG", -8}, {"UNEXPECTED", -9},
      {"ACCESS_DENIED", -10}, {"NOT_IMPLEMENTED", -11}, {"BLOCKED_BY_CLIENT", -20}, {"NETWORK_CHANGED", -21},
      {"BLOCKED_BY_ADMINISTRATOR", -22}, {"BLOCKED_BY_RESPONSE", -27},
      {"CONNECTION_CLOSED", -100}, {"CONNECTION_RESET", -101}, {"CONNECTION_REFUSED", -102},
      {"CONNECTION_ABORTED", -103}, {"CONNECTION_FAILED", -104}, {"NAME_NOT_RESOLVED", -105},
      {"INTERNET_DISCONNECTED", -106}, {"SSL_PROTOCOL_ERROR", -107}, {"ADDRESS_INVALID", -108},
      {"ADDRESS_UNREACHABLE", -109}, {"SSL_CLIENT_AUTH_CERT_NEEDED", -110}, {"TUNNEL_CONNECTION_FAILED", -111},
      {"NO_SSL_VERSIONS_ENABLED", -112}, {"SSL_VERSION_OR_CIPHER_MISMATCH", -113},
      {"SSL_RENEGOTIATION_REQUESTED", -114}, {"CONNECTION_TIMED_OUT", -118}, {"NAME_RESOLUTION_FAILED", -137},
      {"CERT_COMMON_NAME_INVALID", -200}, {"CERT_DATE_INVALID", -201}, {"CERT_AUTHORITY_INVALID", -202},
      {"CERT_CONTAINS_ERRORS", -203}, {"CERT_NO_REVOCATION_MECHANISM", -204},
      {"CERT_UNABLE_TO_CHECK_REVOCATION", -205}, {"CERT_REVOKED", -206}, {"CERT_INVALID", -207},
      {"CERT_END", -208}, {"INVALID_URL", -300}, {"DISALLOWED_URL_SCHEME", -301}, {"UNKNOWN_URL_SCHEME", -302},
      {"TOO_MANY_REDIRECTS", -310}, {"UNSAFE_REDIRECT", -311}, {"UNSAFE_PORT", -312}, {"INVALID_RESPONSE", -320},
      {"INVALID_CHUNKED_ENCODING", -321}, {"METHOD_NOT_SUPPORTED", -322}, {"UNEXPECTED_PROXY_AUTH", -323},
      {"EMPTY_RESPONSE", -324}, {"RESPONSE_HEADERS_TOO_BIG", -325}, {"CACHE_MISS", -400},
      {"INSECURE_RESPONSE", -501},
  };
  // The table's keys leave this prefix out. "net::ERR_NAME_NOT_RESOLVED" loses its first 9
  // characters, and "NAME_NOT_RESOLVED" gives -105. The match is exact and case-sensitive; a text
  // without the prefix, an empty one included, is answered before the lookup.
  const std::string prefix = "net::ERR_";
  if (!errorText.starts_with(prefix)) return ERR_FAILED;
  auto it = kCodes.find(errorText.substr(prefix.size()));
  // The table holds plain ints, so a code can be listed even where the enum has no name for it;
  // the cast carries the number through unchanged.
  return it == kCodes.end() ? ERR_FAILED : static_cast<cef_errorcode_t>(it->second);
}

}  // namespace cef_runtime
