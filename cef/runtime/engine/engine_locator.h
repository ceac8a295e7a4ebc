#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

// The engine's executable: the BROWSER_HOST_ENGINE environment variable
// when set, else the first of the usual install paths that exists. Under
// Wine the result is a Unix path.
std::optional<std::wstring> LocateEngine();

}  // namespace cef_runtime
