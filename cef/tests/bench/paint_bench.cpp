// Paint benchmark: for a light animation at 800x600 and a heavy full-view
// one at 1280x720, each sent as PNG (a transparent page in a browser with
// transparent painting), as the layer chooses for an opaque page in such a
// browser (PNG at first, then JPEG) and as JPEG (an opaque browser), prints
// the page's own animation-frame rate, the frames a second that reach
// OnPaint, their ratio, the time from the page's frame to OnPaint, the
// host's CPU time per painted frame and the engine's (all its processes).
// Figures only; it checks nothing.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_client.h"
#include "support/message_pump.h"
#include "support/process.h"
#include "support/unix_shell.h"
#include "tests/bench/stamp_client.h"

namespace {

constexpr DWORD kWarmUpMs = 2000;
constexpr DWORD kMeasureMs = 6000;

// The engine's CPU time, all its processes (its browser process and every
// descendant: the headless shell's helpers do not name the profile), in
// ms, read from /proc by a Unix shell.
double EngineCpuMs(const std::wstring& profile) { return testing_support::EngineTree(profile).cpuMs; }

// The engine's profile folder, by which its processes are found.
std::wstring g_profile;

enum class Encoding { kPng, kChosen, kJpeg };

void Measure(const char* name, const char* page, int width, int height, Encoding encoding) {
  CefRefPtr<StampClient> client = new StampClient(width, height);
  CefWindowInfo info;
  info.SetAsWindowless(GetDesktopWindow(), encoding != Encoding::kJpeg);
  CefBrowserSettings settings;
  settings.windowless_frame_rate = 60;
  const std::string url = std::string("file://") + CEF_TEST_SOURCE_DIR + "/pages/" + page +
                          (encoding == Encoding::kPng ? "?transparent" : "");
  CefRefPtr<CefBrowser> browser = CefBrowserHost::CreateBrowserSync(info, client.get(), url, settings, nullptr);
  if (!browser) {
    std::printf("%s: no browser\n", name);
    return;
  }
  testing_support::PumpFor(kWarmUpMs);
  client->measuring = true;
  // The engine's figure first: reading it costs this process more CPU time
  // than its frames do.
  const double engineBefore = EngineCpuMs(g_profile), cpuBefore = OwnCpuMs();
  testing_support::PumpFor(kMeasureMs);
  client->measuring = false;
  const double cpu = OwnCpuMs() - cpuBefore, engineCpu = EngineCpuMs(g_profile) - engineBefore;
  double raf = 0;
  for (int r : client->rafSeconds) raf += r;
  raf = client->rafSeconds.empty() ? 0 : raf / client->rafSeconds.size();
  const double delivered = client->paints * 1000.0 / kMeasureMs;
  auto& lat = client->ages;
  std::sort(lat.begin(), lat.end());
  const int median = lat.empty() ? -1 : lat[lat.size() / 2];
  const int p90 = lat.empty() ? -1 : lat[lat.size() * 9 / 10];
  static const char* const kNames[] = {"PNG", "chosen", "JPEG"};
  const double paints = std::max(1, client->paints);
  std::printf("%-16s %-6s %7.1f %9.1f %6.2f %7d %5d %9.1f %9.1f\n", name, kNames[static_cast<int>(encoding)], raf,
              delivered, raf > 0 ? delivered / raf : 0.0, median, p90, cpu / paints, engineCpu / paints);
  std::fflush(stdout);
  browser->GetHost()->CloseBrowser(true);
  testing_support::PumpFor(500);
}

}  // namespace

int main() {
  testing_support::TempDir profile;
  g_profile = profile.path();
  CefSettings settings;
  CefString(&settings.cache_path) = g_profile;
  settings.windowless_rendering_enabled = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr)) {
    std::printf("the engine did not start\n");
    return 1;
  }
  std::printf("%-16s %-6s %7s %9s %6s %7s %5s %9s %9s\n", "page", "enc", "raf/s", "OnPaint/s", "ratio", "lat-ms",
              "p90", "cpu-ms/f", "engine-ms");
  for (Encoding encoding : {Encoding::kPng, Encoding::kChosen, Encoding::kJpeg}) {
    Measure("light 800x600", "bench-light.html", 800, 600, encoding);
  }
  for (Encoding encoding : {Encoding::kPng, Encoding::kChosen, Encoding::kJpeg}) {
    Measure("heavy 1280x720", "bench-heavy.html", 1280, 720, encoding);
  }
  CefShutdown();
  return 0;
}
