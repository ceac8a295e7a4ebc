#include "include/cef_app.h"

#include <memory>
#include <utility>

#include "include/cef_sandbox_win.h"
#include "runtime/common/log.h"
#include "runtime/context/runtime_context.h"
#include "runtime/threads/thread_registry.h"

namespace {

// Owned by TID_UI between CefInitialize and CefShutdown, which alone ends
// it. Not an object with a static destructor: a process that ends without
// CefShutdown would end the context from its exit, while the context's
// threads (the cookie thread, the engines' readers, TID_IO) still run
// among statics already destroyed, and corrupt the heap. Such a process
// leaves its context to the process's end, which ends the threads, and
// the engines with their pipes; only the cookie journal is not written.
cef_runtime::RuntimeContext* g_runtime = nullptr;

// The sandbox information carries nothing; a distinct object keeps the
// create/destroy pair honest.
struct SandboxInfo {};

}  // namespace

void* cef_sandbox_info_create() { return new SandboxInfo(); }

void cef_sandbox_info_destroy(void* sandbox_info) { delete static_cast<SandboxInfo*>(sandbox_info); }

int CefExecuteProcess(const CefMainArgs&, CefRefPtr<CefApp>, void*) {
  // The engine starts its own helper processes; a process of ours started
  // with a framework role has nothing left to do.
  return CefCommandLine::GetGlobalCommandLine()->HasSwitch("type") ? 0 : -1;
}

bool CefInitialize(const CefMainArgs&, const CefSettings& settings, CefRefPtr<CefApp> application, void*) {
  if (g_runtime) return false;
  cef_runtime::ConfigureLog(settings.log_severity, CefString(&settings.log_file).ToWString());
  if (settings.multi_threaded_message_loop) {
    CEF_LOG(kWarning) << "multi_threaded_message_loop is not supported; TID_UI is the initialising thread";
  }
  g_runtime = cef_runtime::RuntimeContext::Start(settings, application).release();
  if (!g_runtime) {
    CEF_LOG(kError) << "CefInitialize failed: the engine did not start";
    return false;
  }
  if (application) {
    if (CefRefPtr<CefRenderProcessHandler> render = application->GetRenderProcessHandler()) {
      CefRefPtr<CefListValue> extra = CefListValue::Create();
      if (auto browserSide = application->GetBrowserProcessHandler()) browserSide->OnRenderProcessThreadCreated(extra);
      cef_runtime::PostToThread(TID_RENDERER, [render, extra] {
        render->OnRenderThreadCreated(extra);
        render->OnWebKitInitialized();
      });
    }
    if (auto browserSide = application->GetBrowserProcessHandler()) browserSide->OnContextInitialized();
  }
  return true;
}

void CefShutdown() {
  if (!g_runtime || !CefCurrentlyOn(TID_UI)) return;
  delete std::exchange(g_runtime, nullptr);
}

void CefRunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// As in CEF, only the loop's own thread can end it: a call from any other
// thread is ignored, so callers post the call to TID_UI.
void CefQuitMessageLoop() {
  if (CefCurrentlyOn(TID_UI)) PostQuitMessage(0);
}
