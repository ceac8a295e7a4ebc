#pragma once

#include <string>
#include <vector>

#include "include/cef_command_line.h"
#include "runtime/engine/engine_kind.h"

namespace cef_runtime {

struct EngineOptions {
  EngineKind kind = EngineKind::kBrowser;
  std::wstring userDataDir;  // as the engine names paths
  std::wstring locale;       // "en-US"; empty: the engine's default
  std::wstring acceptLanguages;
  bool ignoreCertificateErrors = false;
  bool logging = false;
  int logLevel = 0;  // the engine's --log-level
  // Switches the application added (OnBeforeCommandLineProcessing).
  CefRefPtr<CefCommandLine> extra;
};

// The engine's command line after its program: headless, the pipe
// transport, no background traffic to any address (the full browser's own
// parts told so, which the headless shell does not have), and the options.
std::vector<std::wstring> EngineSwitches(const EngineOptions& options);

}  // namespace cef_runtime
