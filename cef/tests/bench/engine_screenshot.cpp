// A page as the engine alone shows it: the same engine started with the
// same switches as the layer starts it (the layer's own starter, settings
// as a host gives them), one page at the view size the layer would set,
// captured once it has loaded and settled. The host's real-page tests
// compare what the host shows with it.
//
//   cef_engine_screenshot.exe <cache folder> <language> <url> <width> <height>
//                             <ready title, or -> <settle ms> <out file>
//
// Waits for the page's load (and, unless "-", for its title to be the
// ready title), then for the settle time and until the view stays still
// for a second, and writes the view to the out file: its width and height as two 32-bit integers, then its BGRA rows
// (opaque: the engine composes the page over its white). Exit code 0 when
// written, 1 when the engine or the page did not come, 2 for bad arguments.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "include/cef_app.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/engine/engine_locator.h"
#include "runtime/engine/engine_starter.h"
#include "runtime/frames/base64.h"
#include "runtime/frames/image_decoder.h"
#include "tests/bench/host_like_engine.h"

namespace {

using cef_runtime::DevToolsConnection;
using cef_runtime::Json;

constexpr DWORD kCallTimeoutMs = 30000;
constexpr DWORD kReadyTimeoutMs = 60000;
constexpr DWORD kPollMs = 200;
constexpr DWORD kStillIntervalMs = 1000;
constexpr DWORD kStillTimeoutMs = 20000;
constexpr DWORD kEndTimeoutMs = 10000;

std::string Narrow(const std::wstring& text) { return CefString(text).ToString(); }

struct Shot {
  std::string url;
  int width = 0;
  int height = 0;
  std::string readyTitle;  // empty: the load is enough
  DWORD settleMs = 0;
};

// A page of its own at the view size, as the layer makes one: its session.
std::string OpenPage(DevToolsConnection& engine, const Shot& shot) {
  const auto target =
      engine.Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}}, {}, kCallTimeoutMs);
  if (!target.ok) return {};
  const auto attached = engine.Call(
      "Target.attachToTarget", {{"targetId", target.result.value("targetId", "")}, {"flatten", true}}, {},
      kCallTimeoutMs);
  if (!attached.ok) return {};
  const std::string session = attached.result.value("sessionId", "");
  engine.Call("Emulation.setDeviceMetricsOverride",
              {{"width", shot.width}, {"height", shot.height}, {"deviceScaleFactor", 1}, {"mobile", false}},
              session, kCallTimeoutMs);
  return session;
}

// Polls the page until it has loaded `url` (and shows the ready title).
bool WaitReady(DevToolsConnection& engine, const std::string& session, const Shot& shot) {
  const std::string check = "document.readyState === 'complete' && location.href !== 'about:blank' && "
                            "document.title";
  const ULONGLONG deadline = GetTickCount64() + kReadyTimeoutMs;
  while (GetTickCount64() < deadline) {
    const auto answer =
        engine.Call("Runtime.evaluate", {{"expression", check}, {"returnByValue", true}}, session, kCallTimeoutMs);
    if (answer.ok) {
      const Json& value = answer.result["result"]["value"];
      if (value.is_string() && (shot.readyTitle.empty() || value.get<std::string>() == shot.readyTitle)) return true;
    }
    Sleep(kPollMs);
  }
  return false;
}

// The page's PNG once two captures in a row are the same (the host's side
// waits likewise for its frames to stop), or the last one after a while.
std::string StillCapture(DevToolsConnection& engine, const std::string& session) {
  std::string last;
  const ULONGLONG deadline = GetTickCount64() + kStillTimeoutMs;
  for (;;) {
    const auto shot = engine.Call("Page.captureScreenshot", {{"format", "png"}}, session, kCallTimeoutMs);
    if (!shot.ok) return {};
    std::string png = shot.result.value("data", "");
    if (png == last || GetTickCount64() > deadline) return png;
    last = std::move(png);
    Sleep(kStillIntervalMs);
  }
}

bool Capture(DevToolsConnection& engine, const std::string& session, const wchar_t* outPath) {
  const std::string base64 = StillCapture(engine, session);
  std::vector<uint8_t> png;
  cef_frames::PaintedFrame frame;
  cef_frames::ImageDecoder decoder;
  if (base64.empty() || !cef_frames::DecodeBase64(base64, png) || !decoder.Decode(png.data(), png.size(), frame)) {
    return false;
  }
  FILE* out = _wfopen(outPath, L"wb");
  if (!out) return false;
  const int32_t size[2] = {frame.width, frame.height};
  const bool written = fwrite(size, sizeof size, 1, out) == 1 &&
                       fwrite(frame.bgra.data(), frame.bgra.size(), 1, out) == 1;
  return fclose(out) == 0 && written;
}

bool ShowAndCapture(DevToolsConnection& engine, const Shot& shot, const wchar_t* outPath) {
  const std::string session = OpenPage(engine, shot);
  if (session.empty()) return false;
  if (!engine.Call("Page.navigate", {{"url", shot.url}}, session, kCallTimeoutMs).ok) return false;
  if (!WaitReady(engine, session, shot)) return false;
  Sleep(shot.settleMs);
  return Capture(engine, session, outPath);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 9) return 2;
  Shot shot;
  shot.url = Narrow(argv[3]);
  shot.width = _wtoi(argv[4]);
  shot.height = _wtoi(argv[5]);
  if (std::wstring(argv[6]) != L"-") shot.readyTitle = Narrow(argv[6]);
  shot.settleMs = static_cast<DWORD>(_wtoi(argv[7]));
  if (shot.width <= 0 || shot.height <= 0) return 2;

  const CefSettings settings = HostLikeSettings(argv[1], argv[2]);

  const std::string language = Hyphenated(argv[2]);
  CefRefPtr<CefCommandLine> switches = CefCommandLine::CreateCommandLine();
  cef_runtime::EngineStarter starter(settings, switches, language, language);
  DevToolsConnection engine([](const std::string&, const std::string&, Json&) {}, [](bool) {});
  const auto executable = cef_runtime::LocateEngine(CefString(&settings.browser_subprocess_path).ToWString(),
                                                    cef_runtime::EngineStarter::PreferredKind(switches));
  if (!executable || !starter.Prepare(*executable, CefString(&settings.cache_path).ToWString())) return 1;
  const bool up = starter.Start(engine, [&] { return engine.Call("Browser.getVersion", {}, {}, kCallTimeoutMs).ok; });
  const bool shown = up && ShowAndCapture(engine, shot, argv[8]);
  engine.ExpectEnd();
  engine.Send("Browser.close", {});
  if (!engine.WaitClosed(kEndTimeoutMs)) engine.CloseInput();
  return shown ? 0 : 1;
}
