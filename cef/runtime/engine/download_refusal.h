#pragma once

#include <string>

#include "runtime/engine/devtools_connection.h"

namespace cef_runtime {

// Downloads are refused, as CEF cancels them when the client has no
// download handler (this layer has none): without it the engine would
// save every file a page offers into the user's own downloads folder.
// Each refused download is logged.
class DownloadRefusal {
 public:
  // At each engine's set-up, on the thread that starts it. False when the
  // engine did not take it.
  static bool Apply(DevToolsConnection& engine, DWORD timeoutMs);
  // On the reader thread, for each browser-level event: true when it was
  // a download's, which it has logged.
  static bool OnEvent(const std::string& method, const Json& params);
};

}  // namespace cef_runtime
