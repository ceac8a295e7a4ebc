// Figures of the host's start, under a real parent, in interleaved rounds
// on fresh profiles:
//   - from CreateProcess of the host to its NTF_HELLO at the parent,
//   - from CreateProcess of a bare protocol client that starts the same
//     engine with the same switches (cef_bare_engine_client, through the
//     engine layer's own starter) to the engine's first answer,
//   - the difference, against its target: the hello no later than the
//     engine's own start plus 50 ms,
//   - from CreateProcess of the host to the first NTF_FRAME_PAINTED of a
//     browser created and loaded right after the hello, beside the bare
//     engine's start, so that the whole start is seen too,
// for each kind of engine (BrowserHost.ini's [Engine] Kind): the headless
// shell and the full browser, their order alternating from round to round.
// Medians over the rounds; every round is printed.
//
//   startup_bench.exe [rounds]

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_server.h"
#include "tests/host/host_session.h"
#include "tests/parent/child_process.h"

using namespace host_tests;
using namespace test_parent;

namespace {

constexpr wchar_t kLanguage[] = L"en_US";
constexpr DWORD kStartTimeoutMs = 60000;

double NowMs() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return now.QuadPart * 1000.0 / frequency.QuadPart;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct HostStart {
  double hello = -1;
  double painted = -1;
};

// The host on a fresh install: its hello, then a browser made and loaded at
// once, to its first painted frame.
HostStart StartHost(const std::string& page, const std::string& kind) {
  HostInstall install("[Engine]\r\nKind=" + kind + "\r\n", "");
  TestParent parent;
  HostStart figures;
  const double start = NowMs();
  if (!parent.Launch(install.Exe(), {L"--cache=" + install.CacheDir(), std::wstring(L"--language=") + kLanguage}) ||
      !parent.WaitForHello(kStartTimeoutMs)) {
    return figures;
  }
  figures.hello = NowMs() - start;
  parent.CreatePixelMemory(1);
  parent.Send(cmd::CreateBrowser(1, parent.Window(), "", 0, 0, 800, 600));
  parent.Send(cmd::LoadUrl(1, page));
  if (parent.WaitFor(NTF_FRAME_PAINTED, kStartTimeoutMs, ForBrowser(1))) figures.painted = NowMs() - start;
  parent.Send(cmd::Quit());
  parent.Program().WaitForExit(30000);
  return figures;
}

// The bare client on a fresh profile, to the engine's first answer.
double StartBareEngine(const std::wstring& client, int round, const std::string& kind) {
  testing_support::TempDir profile;
  const std::wstring eventName =
      L"Local\\startup_bench_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(round);
  HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ChildProcess process;
  const double start = NowMs();
  double figure = -1;
  if (process.Start(client, {profile / L"cache", kLanguage, eventName, std::wstring(kind.begin(), kind.end())}) &&
      WaitForSingleObject(answered, kStartTimeoutMs) == WAIT_OBJECT_0) {
    figure = NowMs() - start;
  }
  process.WaitForExit(30000);
  CloseHandle(answered);
  return figure;
}

// The figures of one kind over the rounds.
struct KindFigures {
  std::vector<double> hellos, engines, differences, paints;
};

// One round of one kind: the bare engine and the host, which goes first
// alternating. False when either did not start.
bool RunRound(const std::wstring& client, const std::string& page, const std::string& kind, int round,
              KindFigures& figures) {
  double engine = -1;
  HostStart host;
  if (round % 2 == 0) {
    engine = StartBareEngine(client, round, kind);
    host = StartHost(page, kind);
  } else {
    host = StartHost(page, kind);
    engine = StartBareEngine(client, round, kind);
  }
  printf("%5d   %-14s   %19.0f   %14.0f   %14.0f   %23.0f\n", round + 1, kind.c_str(), engine, host.hello,
         host.hello - engine, host.painted);
  if (engine < 0 || host.hello < 0) {
    fprintf(stderr, "round %d: the %s did not start\n", round + 1, engine < 0 ? "bare engine" : "host");
    return false;
  }
  figures.engines.push_back(engine);
  figures.hellos.push_back(host.hello);
  figures.differences.push_back(host.hello - engine);
  if (host.painted >= 0) figures.paints.push_back(host.painted);
  return true;
}

void PrintMedians(const std::string& kind, const KindFigures& f, int rounds) {
  printf("%s: medians over %d rounds\n", kind.c_str(), rounds);
  printf("  bare engine, first answer, ms            %7.0f\n", Median(f.engines));
  printf("  host, NTF_HELLO, ms                      %7.0f\n", Median(f.hellos));
  printf("  NTF_HELLO - engine's answer, ms          %7.0f   (target: at most +50)\n", Median(f.differences));
  printf("  NTF_HELLO / engine's answer              %7.2f\n", Median(f.hellos) / Median(f.engines));
  printf("  host, first NTF_FRAME_PAINTED, ms        %7.0f   (%zu of %d rounds painted)\n", Median(f.paints),
         f.paints.size(), rounds);
  printf("  first NTF_FRAME_PAINTED - engine, ms     %7.0f\n", Median(f.paints) - Median(f.engines));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  const std::wstring self = testing_support::SelfPath();
  const std::wstring client = self.substr(0, self.rfind(L'\\') + 1) + L"cef_bare_engine_client.exe";
  const std::string page = testing_support::TestServer::Get().Url("/colors.html");
  const std::string kinds[] = {"headless-shell", "browser"};
  KindFigures figures[2];
  printf("round   kind             bare engine answers   host NTF_HELLO   hello - engine   first NTF_FRAME_PAINTED (ms)\n");
  for (int round = 0; round < rounds; ++round) {
    // The kinds take turns at going first, as the host and the bare
    // engine do within a kind.
    for (int k = 0; k < 2; ++k) {
      const int kind = (k + round) % 2;
      if (!RunRound(client, page, kinds[kind], round, figures[kind])) return 1;
    }
  }
  for (int kind = 0; kind < 2; ++kind) PrintMedians(kinds[kind], figures[kind], rounds);
  return 0;
}
