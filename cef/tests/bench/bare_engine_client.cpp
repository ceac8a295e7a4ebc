// The engine started bare: what a protocol client that starts the same
// engine with the same switches as the layer (the layer's own engine
// starter, settings as a host gives them) has to wait for before the
// engine first answers. The start-up benchmark measures the layer's start
// against it.
//
//   cef_bare_engine_client.exe <cache folder> <language> <event name> [engine kind]
//
// Sets the named event once the engine has answered Browser.getVersion,
// then ends the engine and exits: 0 when it answered, 1 otherwise.

#include <windows.h>

#include <algorithm>
#include <string>

#include "include/cef_app.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/engine/engine_starter.h"
#include "tests/bench/host_like_engine.h"

namespace {

constexpr DWORD kAnswerTimeoutMs = 30000;
constexpr DWORD kEndTimeoutMs = 10000;

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && argc != 5) return 2;
  const CefSettings settings = HostLikeSettings(argv[1], argv[2]);
  HANDLE answered = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
  if (!answered) return 2;

  const std::string language = Hyphenated(argv[2]);
  CefRefPtr<CefApp> app = new HostLikeApp(argc == 5 ? CefString(argv[4]).ToString() : std::string());
  cef_runtime::EngineStarter starter(settings, app, language, language);
  cef_runtime::DevToolsConnection engine([](const std::string&, const std::string&, cef_runtime::Json&) {},
                                         [](bool) {});
  if (!starter.Prepare()) return 1;
  const bool up = starter.Start(engine, [&] {
    return engine.Call("Browser.getVersion", {}, {}, kAnswerTimeoutMs).ok;
  });
  if (up) SetEvent(answered);
  engine.ExpectEnd();
  engine.Send("Browser.close", {});
  if (!engine.WaitClosed(kEndTimeoutMs)) engine.CloseInput();
  CloseHandle(answered);
  return up ? 0 : 1;
}
