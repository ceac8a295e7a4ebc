// Engines benchmark: 16 light 800x600 browsers (the paint benchmark's
// light page from the page server on 127.0.0.1, opaque, so JPEG frames)
// at 60 frames a second, placed with
// the bound of browsers per engine given on the command line (16: all in
// one engine; 4: four engines of four). Prints, for the browsers, the
// frames a second that reach OnPaint (median, lowest, how many browsers
// painted no frame at all while measured), the age of the
// frames at OnPaint (median of the browsers' medians, p90), the engines
// started, the host's memory and the engines' (PSS of every engine
// process, read from /proc), each per browser. Figures only; it checks
// nothing.
//
//   tools/wine-session wine build/bin/cef_engines_bench.exe 16
//   tools/wine-session wine build/bin/cef_engines_bench.exe 4

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_client.h"
#include "support/message_pump.h"
#include "support/process.h"
#include "support/process_tree_memory.h"
#include "support/test_server.h"
#include "tests/bench/bench_clock.h"

namespace {

constexpr int kBrowsers = 16;
constexpr DWORD kWarmUpMs = 4000;
constexpr DWORD kMeasureMs = 12000;

struct EngineMemory {
  double pssMb = 0;
  int processes = 0;
  int browserProcesses = 0;  // the engines' own: one per engine
};

double Mb(size_t bytes) { return bytes / 1048576.0; }

// Every engine process whose command line names the profile folder (each
// engine's profile is inside it; the shell that launched it aside), by its
// PSS; under Wine the engine is no descendant of this process.
EngineMemory EnginesOf(const std::string& profileName) {
  EngineMemory memory;
  testing_support::ForEachUnixProcess([&](const testing_support::UnixProcessEntry& process) {
    const std::string& command = process.commandLine;
    if (command.find(profileName) == std::string::npos || command.find("--user-data-dir") == std::string::npos ||
        command.rfind("/bin/sh", 0) == 0) {
      return;
    }
    ++memory.processes;
    if (command.find("--type=") == std::string::npos) ++memory.browserProcesses;
    memory.pssMb += Mb(testing_support::PssOf(process.dir));
  });
  return memory;
}

// This process as the Linux side sees it: the process whose command line
// is this executable's (not a script that started it).
double HostMb() {
  double largest = 0;
  testing_support::ForEachUnixProcess([&](const testing_support::UnixProcessEntry& process) {
    const std::string program = process.commandLine.substr(0, process.commandLine.find('\0'));
    if (program.ends_with("cef_engines_bench.exe")) largest = std::max(largest, Mb(testing_support::PssOf(process.dir)));
  });
  return largest;
}

class BenchClient : public CefClient, public CefRenderHandler {
 public:
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override {
    rect = CefRect(0, 0, 800, 600);
    return true;
  }
  void OnPaint(CefRefPtr<CefBrowser>, PaintElementType type, const RectList&, const void* buffer, int width,
               int) override {
    if (type != PET_VIEW) return;
    painted = true;
    if (!measuring) return;
    ++paints;
    // The page's stamp: four grey blocks of one hex digit each, the time
    // its frame was drawn.
    ages.push_back(StampAgeMs(buffer, width));
  }

  bool painted = false;
  bool measuring = false;
  int paints = 0;
  std::vector<int> ages;

 private:
  IMPLEMENT_REFCOUNTING(BenchClient);
};

class BenchApp : public CefApp {
 public:
  explicit BenchApp(std::wstring perEngine) : perEngine_(std::move(perEngine)) {}
  void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> line) override {
    line->AppendSwitchWithValue("browsers-per-engine", perEngine_);
    line->AppendSwitchWithValue("engine-processes", "16");
  }

 private:
  const std::wstring perEngine_;
  IMPLEMENT_REFCOUNTING(BenchApp);
};

int Median(std::vector<int> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::wstring perEngine = std::to_wstring(argc > 1 ? std::max(1, atoi(argv[1])) : 4);
  testing_support::TempDir profile;
  const std::wstring& path = profile.path();
  const std::string profileName(path.begin() + path.rfind(L'\\') + 1, path.end());
  CefSettings settings;
  CefString(&settings.cache_path) = path;
  settings.windowless_rendering_enabled = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, new BenchApp(perEngine), nullptr)) {
    std::printf("the engine did not start\n");
    return 1;
  }
  // From the page server, as an application's pages come: file pages
  // would all share one renderer, whose main thread would be the limit.
  const std::string url = testing_support::TestServer::Get().Url("/bench-light.html");
  std::vector<CefRefPtr<BenchClient>> clients;
  std::vector<CefRefPtr<CefBrowser>> browsers;
  for (int i = 0; i < kBrowsers; ++i) {
    CefRefPtr<BenchClient> client = new BenchClient();
    CefWindowInfo info;
    info.SetAsWindowless(GetDesktopWindow(), false);
    CefBrowserSettings browserSettings;
    browserSettings.windowless_frame_rate = 60;
    CefRefPtr<CefBrowser> browser =
        CefBrowserHost::CreateBrowserSync(info, client.get(), url, browserSettings, nullptr);
    if (!browser) {
      std::printf("browser %d was not made\n", i);
      return 1;
    }
    clients.push_back(client);
    browsers.push_back(browser);
  }
  // Further engines start as the browsers come: every browser paints
  // before the figures count.
  testing_support::PumpUntil(
      [&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& client) { return client->painted; });
      },
      60000);
  testing_support::PumpFor(kWarmUpMs);
  for (auto& client : clients) client->measuring = true;
  testing_support::PumpFor(kMeasureMs);
  for (auto& client : clients) client->measuring = false;
  const EngineMemory engines = EnginesOf(profileName);
  const double host = HostMb();

  std::vector<int> rates, ages, allAges;
  int silent = 0;
  for (auto& client : clients) {
    silent += client->paints == 0;
    rates.push_back(static_cast<int>(client->paints * 1000.0 / kMeasureMs + 0.5));
    if (!client->ages.empty()) ages.push_back(Median(client->ages));
    allAges.insert(allAges.end(), client->ages.begin(), client->ages.end());
  }
  std::sort(allAges.begin(), allAges.end());
  const int p90 = allAges.empty() ? -1 : allAges[allAges.size() * 9 / 10];
  std::printf("%-10s %7s %6s %7s %6s %5s %8s %10s %12s\n", "per-engine", "engines", "fps", "lowest", "silent",
              "age", "age-p90", "host-MB/b", "engine-MB/b");
  std::printf("%-10ls %7d %6d %7d %6d %5d %8d %10.1f %12.1f\n", perEngine.c_str(), engines.browserProcesses,
              Median(rates), *std::min_element(rates.begin(), rates.end()), silent, Median(ages), p90,
              host / kBrowsers, engines.pssMb / kBrowsers);
  std::fflush(stdout);
  for (auto& browser : browsers) browser->GetHost()->CloseBrowser(true);
  testing_support::PumpFor(1000);
  browsers.clear();
  CefShutdown();
  return 0;
}
