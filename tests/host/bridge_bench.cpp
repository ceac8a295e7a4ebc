// Figures of the script bridge (printed, not checked):
//   - a page calling MallClient() in a loop: its synchronous return, per
//     call (median, p99) and calls per second;
//   - a page call reaching the parent as NTF_SCRIPT_CALL (median, p99),
//     timed at the parent;
//   - the parent's CMD_SCRIPT_CALLBACK reaching the page function (median,
//     p99), timed in the page; beside it the same on the clock of
//     performance.timeOrigin, and that clock's skew from the wall clock,
//     which made it read some 5 ms long;
//   - what the bridge adds to a page's load: a page without calls, with
//     and without it (the host's application against one without a render
//     side, each on an engine of its own, in a child process).
// The page and the parent read the same clock, the system's wall clock (ms
// since 1970): the page sets performance.now() on Date.now()'s ticks.
//
//   bridge_bench.exe

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/browser_app.h"
#include "include/cef_app.h"
#include "include/cef_client.h"
#include "support/message_pump.h"
#include "support/process.h"
#include "support/test_server.h"
#include "tests/host/host_session.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

constexpr int kLoads = 15;
const int kFrameCounts[] = {0, 20};

struct Figures {
  double median = 0;
  double p99 = 0;
  size_t count = 0;
};

Figures FiguresOf(std::vector<double> values) {
  Figures figures;
  figures.count = values.size();
  if (values.empty()) return figures;
  std::sort(values.begin(), values.end());
  figures.median = values[values.size() / 2];
  figures.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
  return figures;
}

// The page's own report: {"n":…,"median":…,"p99":…}.
Figures FiguresFromPage(const std::string& json) {
  Figures figures;
  int count = 0;
  sscanf(json.c_str(), "{\"n\":%d,\"median\":%lf,\"p99\":%lf}", &count, &figures.median, &figures.p99);
  figures.count = count;
  return figures;
}

std::string After(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : std::string();
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}

void Print(const char* what, const Figures& figures) {
  printf("  %-44s median %6.2f ms   p99 %6.2f ms   (%zu)\n", what, figures.median, figures.p99, figures.count);
}

std::optional<Received> NextCall(TestParent& parent, const std::string& prefix, DWORD timeoutMs = 60000) {
  return parent.WaitFor(NTF_SCRIPT_CALL, timeoutMs,
                        [&](const Received& r) { return r.Text().rfind(prefix, 0) == 0; });
}

bool MeasureCalls() {
  HostInstall install("", "");
  HostSession host(install);
  TestParent& parent = host.Parent();
  if (!host.Started() || !host.CreateBrowser(1, 0, 0, 400, 300)) return false;
  parent.Send(cmd::LoadUrl(1, TestServer::Get().Url("/bench-bridge.html")));

  auto loop = NextCall(parent, "loop\t\t", 120000);
  if (!loop) return false;
  const std::string text = After(loop->Text(), "loop\t\t");
  const size_t tabs = text.find("\t\t");
  printf("MallClient() in a loop, answered synchronously\n");
  Print("per call", FiguresFromPage(text.substr(0, tabs)));
  printf("  %-44s %6.0f\n", "calls per second", tabs == std::string::npos ? 0.0 : atof(text.c_str() + tabs + 2));

  std::vector<double> toParent;
  for (int i = 0; i < 300; ++i) {
    auto stamp = NextCall(parent, "stamp\t\t");
    if (!stamp) return false;
    toParent.push_back(stamp->unixMs - atof(After(stamp->Text(), "stamp\t\t").c_str()));
  }
  printf("a page call to the parent\n");
  Print("MallClient(...) -> NTF_SCRIPT_CALL", FiguresOf(toParent));

  if (!NextCall(parent, "regtocpp\t\t")) return false;
  for (int i = 0; i < 300; ++i) {
    char stamp[64];
    snprintf(stamp, sizeof(stamp), "%.3f", UnixMsNow());
    parent.Send(cmd::ScriptCallback(1, stamp));
    if (!NextCall(parent, "ack")) return false;
  }
  parent.Send(cmd::ScriptCallback(1, "report"));
  auto callbacks = NextCall(parent, "callbacks\t\t");
  if (!callbacks) return false;
  // "<on the wall clock>\t\t<on performance.timeOrigin's>\t\t<that clock's skew>"
  const std::vector<std::string> parts = Split(After(callbacks->Text(), "callbacks\t\t"), "\t\t");
  if (parts.size() != 3) return false;
  printf("the parent's answer to the page\n");
  Print("CMD_SCRIPT_CALLBACK -> the page function", FiguresFromPage(parts[0]));
  Print("the same on performance.timeOrigin's clock", FiguresFromPage(parts[1]));
  printf("  %-44s %+6.2f ms\n", "performance.timeOrigin's clock - the wall clock", atof(parts[2].c_str()));
  return true;
}

// ---- The load of a page, in a child process with an engine of its own ----

// A windowless browser's client that counts the main frame's load ends.
class LoadCounter : public CefClient, public CefLoadHandler, public CefRenderHandler {
 public:
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int) override {
    if (frame->IsMain()) ++loads;
  }
  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override {
    rect = CefRect(0, 0, 400, 300);
    return true;
  }
  void OnPaint(CefRefPtr<CefBrowser>, PaintElementType, const RectList&, const void*, int, int) override {}

  std::atomic<int> loads{0};

 private:
  IMPLEMENT_REFCOUNTING(LoadCounter);
};

// An application without a render side: pages get no bridge at all.
class PlainApp : public CefApp {
  IMPLEMENT_REFCOUNTING(PlainApp);
};

// Prints "<frames> <median load in ms>" for each page size.
int MeasureLoadsHere(bool withBridge) {
  testing_support::TempDir cache;
  CefSettings settings;
  settings.windowless_rendering_enabled = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  CefString(&settings.cache_path) = cache.path();
  CefRefPtr<CefApp> app = withBridge ? CefRefPtr<CefApp>(BrowserApp().get()) : CefRefPtr<CefApp>(new PlainApp);
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, app, nullptr)) return 2;
  for (int frames : kFrameCounts) {
    const std::string page = TestServer::Get().Url("/bench-load.html?frames=" + std::to_string(frames));
    CefWindowInfo info;
    info.SetAsWindowless(GetDesktopWindow(), false);
    CefRefPtr<LoadCounter> client = new LoadCounter();
    CefRefPtr<CefBrowser> browser =
        CefBrowserHost::CreateBrowserSync(info, client.get(), page + "&warm", CefBrowserSettings(), nullptr);
    if (!browser || !testing_support::PumpUntil([&] { return client->loads >= 1; }, 60000)) return 3;
    std::vector<double> times;
    for (int i = 0; i < kLoads; ++i) {
      const int before = client->loads;
      const ULONGLONG start = GetTickCount64();
      browser->GetMainFrame()->LoadURL(page + "&load=" + std::to_string(i));
      if (!testing_support::PumpUntil([&] { return client->loads > before; }, 60000)) return 4;
      times.push_back(static_cast<double>(GetTickCount64() - start));
    }
    printf("%d %.1f\n", frames, FiguresOf(times).median);
    fflush(stdout);
    browser->GetHost()->CloseBrowser(true);
    testing_support::PumpFor(500);
  }
  CefShutdown();
  return 0;
}

// The median load of each page size in a child: frames -> ms.
std::vector<std::pair<int, double>> LoadsOfChild(const wchar_t* mode) {
  auto child = testing_support::RunProcess(testing_support::SelfPath(), {mode}, 300000);
  std::vector<std::pair<int, double>> loads;
  int frames;
  double ms;
  for (const char* line = child.output.c_str(); sscanf(line, "%d %lf", &frames, &ms) == 2;) {
    loads.emplace_back(frames, ms);
    line = strchr(line, '\n');
    if (!line) break;
    ++line;
  }
  if (!child.finished || child.exitCode != 0) fprintf(stderr, "the child %ls ended with %lu\n", mode, child.exitCode);
  return loads;
}

void MeasureLoads() {
  const auto without = LoadsOfChild(L"--loads=without");
  const auto with = LoadsOfChild(L"--loads=with");
  printf("a page without calls, loaded %d times (median)\n", kLoads);
  for (size_t i = 0; i < std::min(with.size(), without.size()); ++i) {
    const int contexts = with[i].first + 1;
    printf("  %2d iframes: without the bridge %6.1f ms, with it %6.1f ms: %+5.1f ms, %+5.2f ms per context\n",
           with[i].first, without[i].second, with[i].second, with[i].second - without[i].second,
           (with[i].second - without[i].second) / contexts);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--loads=with" || mode == "--loads=without") return MeasureLoadsHere(mode == "--loads=with");
  if (!MeasureCalls()) {
    fprintf(stderr, "the host did not start or the page did not report\n");
    return 1;
  }
  MeasureLoads();
  return 0;
}
