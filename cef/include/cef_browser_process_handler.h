#pragma once

#include "include/cef_base.h"
#include "include/cef_command_line.h"
#include "include/cef_values.h"

// The default implementations name their parameters for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Browser-process events of the application.
class CefBrowserProcessHandler : public virtual CefBase {
 public:
  // On TID_UI, once, at the end of CefInitialize.
  virtual void OnContextInitialized() {}
  // On TID_UI, before the engine starts: switches added to `command_line`
  // are passed on to the engine.
  virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) {}
  // On TID_UI, before the render thread starts; `extra_info` reaches
  // CefRenderProcessHandler::OnRenderThreadCreated.
  virtual void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) {}
};

#pragma GCC diagnostic pop
