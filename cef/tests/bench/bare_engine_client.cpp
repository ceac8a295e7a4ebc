// The engine started bare: what a protocol client that starts the same
// engine with the same switches as the layer (the layer's own engine
// starter, settings as a host gives them) has to wait for before the
// engine first answers. The start-up benchmark measures the layer's start
// against it.
//
//   cef_bare_engine_client.exe <cache folder> <language> <event name> [engine kind]
//   cef_bare_engine_client.exe <cache folder> <language> <event name>
//                              frames <url> <width> <height> <seconds> <pages> <bare|as-layer>
//
// Sets the named event once the engine has answered Browser.getVersion,
// then ends the engine and exits: 0 when it answered, 1 otherwise. With
// "frames", the engine first shows the page and the client times its
// frames (bare_frames.h; the host's benchmark compares the host's frames
// with them), with each page bare or set up as the layer has a transparent
// view (BareFramesRound::asTheLayer): 1 when it did not show the page.

#include <windows.h>

#include <algorithm>
#include <string>

#include "include/cef_app.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/engine/engine_locator.h"
#include "runtime/engine/engine_starter.h"
#include "tests/bench/bare_frames.h"
#include "tests/bench/host_like_engine.h"

namespace {

constexpr DWORD kAnswerTimeoutMs = 30000;
constexpr DWORD kEndTimeoutMs = 10000;

// The folder and its parent's name as the engine's processes name them
// (a Unix path): enough to tell this engine from any other.
std::string ProfileText(const std::wstring& folder) {
  std::string text = CefString(folder).ToString();
  std::replace(text.begin(), text.end(), '\\', '/');
  const size_t last = text.rfind('/');
  const size_t parent = last == std::string::npos || last == 0 ? std::string::npos : text.rfind('/', last - 1);
  return parent == std::string::npos ? text : text.substr(parent + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool frames = argc == 11 && std::wstring(argv[4]) == L"frames";
  if (argc != 4 && argc != 5 && !frames) return 2;
  const CefSettings settings = HostLikeSettings(argv[1], argv[2]);
  HANDLE answered = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
  if (!answered) return 2;

  const std::string language = Hyphenated(argv[2]);
  // The kind the host's [Engine] Kind would give, as the host's application
  // adds it to the engine's switches.
  CefRefPtr<CefApp> app = new HostLikeApp(argc == 5 ? CefString(argv[4]).ToString() : std::string());
  CefRefPtr<CefCommandLine> switches = CefCommandLine::CreateCommandLine();
  app->OnBeforeCommandLineProcessing(CefString(), switches);
  cef_runtime::EngineStarter starter(settings, switches, language, language);
  BareFrames timer;
  cef_runtime::DevToolsConnection engine(
      [&](const std::string& session, const std::string& method, cef_runtime::Json& params) {
        if (frames) timer.OnEvent(engine, session, method, params);
      },
      [](bool) {});
  const auto executable = cef_runtime::LocateEngine(CefString(&settings.browser_subprocess_path).ToWString(),
                                                    cef_runtime::EngineStarter::PreferredKind(switches));
  if (!executable || !starter.Prepare(*executable, CefString(&settings.cache_path).ToWString())) return 1;
  const bool up = starter.Start(engine, [&] {
    return engine.Call("Browser.getVersion", {}, {}, kAnswerTimeoutMs).ok;
  });
  if (up) SetEvent(answered);
  bool shown = true;
  if (up && frames) {
    const BareFramesRound round{CefString(argv[5]).ToString(), _wtoi(argv[6]), _wtoi(argv[7]), _wtoi(argv[8]),
                                ProfileText(argv[1]), std::max(1, _wtoi(argv[9])),
                                std::wstring(argv[10]) == L"as-layer"};
    shown = timer.Run(engine, round);
  }  engine.ExpectEnd();
  engine.Send("Browser.close", {});
  if (!engine.WaitClosed(kEndTimeoutMs)) engine.CloseInput();
  CloseHandle(answered);
  return up && shown ? 0 : 1;
}
