#pragma once

#include "include/cef_base.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_command_line.h"
#include "include/cef_render_process_handler.h"
#include "include/internal/cef_win.h"

// The default implementations name their parameters for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class CefApp;

// -1 in the browser process. A process started with a "--type=" switch is
// a sub-process: its work is done at once and its exit code (0) returned.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info);

// Starts the engine with `settings` on the calling thread, which becomes
// TID_UI. False when the engine cannot be started or does not answer.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* windows_sandbox_info);

// On TID_UI: closes every browser and the engine, stops the threads.
void CefShutdown();

// Runs the Win32 message loop of TID_UI, pumping every window of that
// thread, until CefQuitMessageLoop.
void CefRunMessageLoop();

// Ends CefRunMessageLoop. May be called from any thread.
void CefQuitMessageLoop();

// The application's part in the framework's processes.
class CefApp : public virtual CefBase {
 public:
  // Before the engine starts (`process_type` is empty in the browser
  // process): switches added here are passed on to the engine.
  virtual void OnBeforeCommandLineProcessing(const CefString& process_type,
                                             CefRefPtr<CefCommandLine> command_line) {}
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

#pragma GCC diagnostic pop
