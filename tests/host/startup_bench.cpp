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
//     engine's start, so that the whole start is seen too.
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
HostStart StartHost(const std::string& page) {
  HostInstall install("", "");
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
double StartBareEngine(const std::wstring& client, int round) {
  testing_support::TempDir profile;
  const std::wstring eventName =
      L"Local\\startup_bench_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(round);
  HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ChildProcess process;
  const double start = NowMs();
  double figure = -1;
  if (process.Start(client, {profile / L"cache", kLanguage, eventName}) &&
      WaitForSingleObject(answered, kStartTimeoutMs) == WAIT_OBJECT_0) {
    figure = NowMs() - start;
  }
  process.WaitForExit(30000);
  CloseHandle(answered);
  return figure;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  const std::wstring self = testing_support::SelfPath();
  const std::wstring client = self.substr(0, self.rfind(L'\\') + 1) + L"cef_bare_engine_client.exe";
  const std::string page = testing_support::TestServer::Get().Url("/colors.html");
  std::vector<double> hellos, engines, differences, paints;
  printf("round   bare engine answers   host NTF_HELLO   hello - engine   first NTF_FRAME_PAINTED (ms)\n");
  for (int round = 0; round < rounds; ++round) {
    // Alternating which goes first, so that neither always meets a machine
    // warmed by the other.
    double engine = -1;
    HostStart host;
    if (round % 2 == 0) {
      engine = StartBareEngine(client, round);
      host = StartHost(page);
    } else {
      host = StartHost(page);
      engine = StartBareEngine(client, round);
    }
    printf("%5d   %19.0f   %14.0f   %14.0f   %23.0f\n", round + 1, engine, host.hello, host.hello - engine,
           host.painted);
    if (engine < 0 || host.hello < 0) {
      fprintf(stderr, "round %d: the %s did not start\n", round + 1, engine < 0 ? "bare engine" : "host");
      return 1;
    }
    engines.push_back(engine);
    hellos.push_back(host.hello);
    differences.push_back(host.hello - engine);
    if (host.painted >= 0) paints.push_back(host.painted);
  }
  printf("medians over %d rounds\n", rounds);
  printf("  bare engine, first answer, ms            %7.0f\n", Median(engines));
  printf("  host, NTF_HELLO, ms                      %7.0f\n", Median(hellos));
  printf("  NTF_HELLO - engine's answer, ms          %7.0f   (target: at most +50)\n", Median(differences));
  printf("  NTF_HELLO / engine's answer              %7.2f\n", Median(hellos) / Median(engines));
  printf("  host, first NTF_FRAME_PAINTED, ms        %7.0f   (%zu of %d rounds painted)\n", Median(paints),
         paints.size(), rounds);
  printf("  first NTF_FRAME_PAINTED - engine, ms     %7.0f\n", Median(paints) - Median(engines));
  return 0;
}
