/*
 * Apply sends one blocking command, so it cannot run on the reader thread, while OnEvent must. The
 * command's eventsEnabled asks for the events that OnEvent then recognises.
 */
#include "runtime/engine/download_refusal.h"

#include "runtime/common/log.h"
#include "runtime/threads/reader_thread.h"

namespace cef_runtime {

bool DownloadRefusal::Apply(DevToolsConnection& engine, DWORD timeoutMs) {
  // The events come for each download the engine is about to refuse.
  return engine.Call("Browser.setDownloadBehavior", {{"behavior", "deny"}, {"eventsEnabled", true}}, {}, timeoutMs)
      .ok;
}

bool DownloadRefusal::OnEvent(const std::string& method, const Json& params) {
  REQUIRE_READER_THREAD();
  if (method == "Browser.downloadWillBegin") {
    CEF_LOG(kWarning) << "a download was refused: \"" << params.value("suggestedFilename", std::string())
                      << "\" from " << params.value("url", std::string()).substr(0, 200);
    return true;
  }
  // Progress is claimed without a log line, so a download is logged once, at its beginning.
  return method == "Browser.downloadProgress";
}

}  // namespace cef_runtime
