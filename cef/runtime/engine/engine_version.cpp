/*
 * Reads the major version out of the engine's product string and uses it twice: to refuse an
 * engine that is too old, and to shorten the version in the user agent shown to pages.
 */
#include "runtime/engine/engine_version.h"

#include <cctype>

#include "runtime/common/log.h"

namespace cef_runtime {

std::optional<int> EngineMajorVersion(const std::string& product) {
  const size_t slash = product.find('/');
  if (slash == std::string::npos) return std::nullopt;
  size_t at = slash + 1;
  int major = 0;
  size_t digits = 0;
  // Six digits at most keep `major` within an int; with a seventh, `at` still stands on a digit
  // and the check below gives nullopt.
  for (; at < product.size() && std::isdigit(static_cast<unsigned char>(product[at])) && digits < 6; ++at, ++digits) {
    major = major * 10 + (product[at] - '0');
  }
  const bool dotted = at < product.size() && product[at] == '.';
  // "Chrome/156" and "Chrome/156.0" pass; "Chrome/156b" and "Chrome/" do not.
  if (digits == 0 || (at < product.size() && !dotted)) return std::nullopt;
  return major;
}

bool AcceptEngineVersion(const std::string& product) {
  const auto major = EngineMajorVersion(product);
  if (!major) {
    CEF_LOG(kWarning) << "the engine's version cannot be read from \"" << product << "\"; it is used as it is";
    return true;
  }
  if (*major < kOldestEngineVersion) {
    CEF_LOG(kError) << "the engine " << product << " is too old: this layer needs version " << kOldestEngineVersion
                    << " or newer; it is not used";
    return false;
  }
  CEF_LOG(kInfo) << "the engine answers: " << product;
  return true;
}

std::string PageUserAgent(std::string engineAgent) {
  const std::string headless = "HeadlessChrome/";
  const size_t at = engineAgent.find(headless);
  if (at == std::string::npos) return engineAgent;
  size_t end = at + headless.size();
  while (end < engineAgent.size() && engineAgent[end] != ' ') ++end;
  const auto major = EngineMajorVersion(engineAgent.substr(at, end - at));
  const std::string version = major ? std::to_string(*major) + ".0.0.0" : engineAgent.substr(at + headless.size(), end - at - headless.size());
  return engineAgent.replace(at, end - at, "Chrome/" + version);
}

}  // namespace cef_runtime
