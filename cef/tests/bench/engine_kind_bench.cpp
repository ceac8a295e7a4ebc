// The two kinds of engine side by side, through the layer, on fresh
// profiles, in interleaved rounds (each kind in a process of its own, the
// order alternating): for each kind
//   - memory: the proportional set size (PSS) of the engine's whole
//     process tree, with one and with four light pages open,
//   - frames: a light 800x600 and a heavy 1280x720 animation, as JPEG (an
//     opaque browser): the page's own frames a second, those that reach
//     OnPaint, the age of the painted frame (page frame to OnPaint, median
//     and 90th percentile) and the engine tree's CPU (cores),
//   - scale: 4 and 16 light 400x300 pages at once: OnPaint a second per
//     page, the frames' age, and the CPU of the engine tree and of this
//     process (cores).
// Figures only; it checks nothing.
//
//   cef_engine_kind_bench.exe [rounds]

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_client.h"
#include "runtime/context/runtime_context.h"
#include "support/message_pump.h"
#include "support/process.h"
#include "support/unix_shell.h"
#include "tests/bench/stamp_client.h"

namespace {

constexpr DWORD kWarmUpMs = 2000;
constexpr DWORD kMeasureMs = 6000;
constexpr DWORD kSettleMs = 3000;

using testing_support::EngineTree;

class KindApp : public CefApp {
 public:
  explicit KindApp(std::string kind) : kind_(std::move(kind)) {}
  void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> command_line) override {
    command_line->AppendSwitchWithValue("engine-kind", kind_);
  }

 private:
  const std::string kind_;
  IMPLEMENT_REFCOUNTING(KindApp);
};

std::vector<CefRefPtr<StampClient>> Open(const char* page, int count, int width, int height) {
  std::vector<CefRefPtr<StampClient>> clients;
  for (int i = 0; i < count; ++i) {
    CefRefPtr<StampClient> client = new StampClient(width, height);
    CefWindowInfo info;
    info.SetAsWindowless(GetDesktopWindow(), false);
    CefBrowserSettings settings;
    settings.windowless_frame_rate = 60;
    const std::string url = std::string("file://") + CEF_TEST_SOURCE_DIR + "/pages/" + page;
    client->browser = CefBrowserHost::CreateBrowserSync(info, client.get(), url, settings, nullptr);
    clients.push_back(client);
  }
  return clients;
}

void Close(std::vector<CefRefPtr<StampClient>>& clients) {
  for (auto& client : clients) {
    if (client->browser) client->browser->GetHost()->CloseBrowser(true);
  }
  testing_support::PumpFor(1000);
  clients.clear();
}

struct Run {
  double raf = 0, paintsPerPage = 0, engineCores = 0, hostCores = 0;
  int median = -1, p90 = -1;
};

Run Measure(std::vector<CefRefPtr<StampClient>>& clients, const std::wstring& profile) {
  testing_support::PumpFor(kWarmUpMs);
  for (auto& client : clients) client->measuring = true;
  const auto before = EngineTree(profile);
  const double ownBefore = OwnCpuMs();
  const ULONGLONG start = GetTickCount64();
  testing_support::PumpFor(kMeasureMs);
  for (auto& client : clients) client->measuring = false;
  const double seconds = (GetTickCount64() - start) / 1000.0;
  const double own = OwnCpuMs() - ownBefore;
  const auto after = EngineTree(profile);
  Run run;
  std::vector<int> ages;
  int rafCount = 0;
  for (auto& client : clients) {
    run.paintsPerPage += client->paints / seconds / clients.size();
    ages.insert(ages.end(), client->ages.begin(), client->ages.end());
    for (int r : client->rafSeconds) run.raf += r, ++rafCount;
  }
  run.raf = rafCount ? run.raf / rafCount : 0;
  std::sort(ages.begin(), ages.end());
  if (!ages.empty()) run.median = ages[ages.size() / 2], run.p90 = ages[ages.size() * 9 / 10];
  run.engineCores = (after.cpuMs - before.cpuMs) / 1000.0 / seconds;
  run.hostCores = own / 1000.0 / seconds;
  return run;
}

// One kind on a fresh profile: every figure, a line each, tagged with the
// kind and the round.
int RunKind(const std::string& kind, int round) {
  testing_support::TempDir profile;
  CefSettings settings;
  CefString(&settings.cache_path) = profile.path();
  settings.windowless_rendering_enabled = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, new KindApp(kind), nullptr)) return 1;
  const char* ran = cef_runtime::RuntimeContext::Get()->KindOfEngine() == cef_runtime::EngineKind::kHeadlessShell
                        ? "headless-shell"
                        : "browser";
  const std::string tag = std::string(ran) + " " + std::to_string(round);
  for (int pages : {1, 4}) {
    auto clients = Open("bench-light.html", pages, 800, 600);
    testing_support::PumpFor(kSettleMs);
    const auto tree = EngineTree(profile.path());
    std::printf("memory %s %d pages: %d processes, PSS %.0f MB\n", tag.c_str(), pages, tree.processes, tree.pssMb);
    Close(clients);
  }
  const struct {
    const char* name;
    const char* page;
    int width, height;
  } pages[] = {{"light", "bench-light.html", 800, 600}, {"heavy", "bench-heavy.html", 1280, 720}};
  for (const auto& page : pages) {
    auto clients = Open(page.page, 1, page.width, page.height);
    const Run run = Measure(clients, profile.path());
    std::printf("frames %s %s: raf %.1f/s, OnPaint %.1f/s, age %d ms (p90 %d), engine %.2f cores, host %.2f\n",
                tag.c_str(), page.name, run.raf, run.paintsPerPage, run.median, run.p90, run.engineCores,
                run.hostCores);
    Close(clients);
  }
  for (int count : {4, 16}) {
    auto clients = Open("bench-light.html", count, 400, 300);
    const Run run = Measure(clients, profile.path());
    std::printf("scale %s %d pages: OnPaint %.1f/s a page, age %d ms (p90 %d), engine %.2f cores, host %.2f\n",
                tag.c_str(), count, run.paintsPerPage, run.median, run.p90, run.engineCores, run.hostCores);
    Close(clients);
  }
  std::fflush(stdout);
  CefShutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--kind") return RunKind(argv[2], atoi(argv[3]));
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
  for (int round = 1; round <= rounds; ++round) {
    const char* order[2] = {"headless-shell", "browser"};
    if (round % 2 == 0) std::swap(order[0], order[1]);
    for (const char* kind : order) {
      const auto run = testing_support::RunProcess(testing_support::SelfPath(),
                                                   {L"--kind", testing_support::Widen(kind), std::to_wstring(round)},
                                                   300000);
      std::printf("%s", run.output.c_str());
      if (!run.finished || run.exitCode != 0) std::printf("%s round %d: did not finish\n", kind, round);
      std::fflush(stdout);
    }
  }
  return 0;
}
