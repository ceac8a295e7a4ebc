// The start-up sequence of the browser process, its message loop and its
// end. CEF sub-processes leave right after CefExecuteProcess.

#include <windows.h>

#include "app/language_text.h"
#include "app/switch_table.h"
#include "bridge/browser_app.h"
#include "include/cef_app.h"
#include "include/cef_sandbox_win.h"
#include "manager/browser_mgr_impl.h"
#include "utils/engine_settings.h"
#include "utils/log.h"
#include "utils/module_path.h"

namespace {

// The exit code of a host whose engine did not start.
constexpr int32_t kEngineFailedExitCode = 1;

// The watchdog's callback, on its thread: the quit itself runs later on the
// main thread, where the message window dispatches WM_CMD_QUIT.
void DoMainProcessQuit(void* messageWindow) {
  WriteLog(L"DoMainProcessQuit!");
  PostMessageW(static_cast<HWND>(messageWindow), WM_CMD_QUIT, 0, 0);
}

// Owns the sandbox information for the whole of Run.
class SandboxInfo {
 public:
  SandboxInfo() : m_info(cef_sandbox_info_create()) {}
  ~SandboxInfo() { cef_sandbox_info_destroy(m_info); }
  SandboxInfo(const SandboxInfo&) = delete;
  SandboxInfo& operator=(const SandboxInfo&) = delete;
  void* get() const { return m_info; }

 private:
  void* m_info;
};

// While the host's own log file is on, the engine layer's warnings and
// errors (no engine found, a failed start, the engine's end) go to
// "engine.log" beside it; otherwise the layer logs nothing.
void TakeEngineLog(CefSettings& settings) {
  if (!utils::LogFileEnabled()) return;
  CefString(&settings.log_file) = utils::PathBesideExecutable(L"engine.log");
  settings.log_severity = LOGSEVERITY_WARNING;
}

}  // namespace

void CBrowserMgrImpl::ReadSwitches(CefRefPtr<CefCommandLine> commandLine) {
  std::wstring copy = GetCommandLineW();  // Parse cuts its text in place
  Switches().Parse(copy.data());
  commandLine->InitFromString(GetCommandLineW());

  const std::wstring parent = Switches().Lookup(kSwitchParentWindow);
  m_hParentWnd = parent.empty() ? nullptr : reinterpret_cast<HWND>(static_cast<intptr_t>(_wtoi(parent.c_str())));
  const CefString devTools = commandLine->GetSwitchValue("ShowDevTool");
  m_showDevTools = !devTools.empty() && _wtoi(devTools.c_str()) == 1 ? 1 : 0;
}

void CBrowserMgrImpl::StartChannel() {
  m_msgCenter = new CMsgCenter;
  m_msgCenter->SetBrowserMgr(this);
  m_msgCenter->SetCallBack(this);
  m_msgCenter->Create();
  m_guard.Start(m_hParentWnd, 0, DoMainProcessQuit, m_msgCenter->GetWnd());
  WriteLog(L"StartGuard!");
}

int32_t CBrowserMgrImpl::Run(HINSTANCE instance) {
  SetErrorMode(SEM_NOGPFAULTERRORBOX);
  SandboxInfo sandbox;
  const CefMainArgs args(instance);
  const int subProcessExitCode = CefExecuteProcess(args, BrowserApp(), sandbox.get());
  if (subProcessExitCode >= 0) return subProcessExitCode;

  CefSettings settings;
  settings.log_severity = LOGSEVERITY_DISABLE;
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  ReadSwitches(commandLine);

  const CefString cache = commandLine->GetSwitchValue("cache");
  WriteLog(L"cache path :%s", cache.c_str());
  CefString(&settings.cache_path) = cache;
  settings.single_process = 1;
  const std::wstring language = LanguageText(commandLine->GetSwitchValue("language"));
  CefString(&settings.locale) = language;
  CefString(&settings.accept_language_list) = language;
  settings.persist_session_cookies = 1;
  settings.windowless_rendering_enabled = 1;
  // The engine an installer put beside the host, when BrowserHost.ini
  // names it: the layer's field for the executable its browser processes
  // run in; and the kind of engine it asks for, a switch of the layer's.
  const std::wstring ini = utils::PathBesideExecutable(L"BrowserHost.ini");
  CefString(&settings.browser_subprocess_path) = EnginePathSetting(ini);
  BrowserApp()->SetEngineKind(EngineKindSetting(ini));
  TakeEngineLog(settings);
  // Without its engine the host could show nothing: it ends before the
  // parent hears from it (engine.log says why when the log is on).
  if (!CefInitialize(args, settings, BrowserApp(), sandbox.get())) {
    WriteLog(L"CefInitialize failed!");
    return kEngineFailedExitCode;
  }

  if (m_hParentWnd && !IsWindow(m_hParentWnd)) {
    CefShutdown();
    return 0;
  }
  StartChannel();
  CefRunMessageLoop();
  WriteLog(L"Shutdown!");
  // The cookie store was flushed before the loop was left; nothing else
  // needs tearing down.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
