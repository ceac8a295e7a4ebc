// Figures of the whole host, end to end through the real channel: an
// animated 1280 x 720 page under a real parent. Prints
//   - frames per second reaching the parent (NTF_FRAME_PAINTED) against the
//     page's own animation frames per second,
//   - how old a frame is when its notification arrives (the page stamps
//     Date.now() into its pixels; the parent reads it back from its pixel
//     memory on NTF_FRAME_PAINTED),
//   - the host process's CPU time per frame,
//   - the host's memory while the parent takes no messages, and how soon a
//     current frame arrives once it takes them again,
//   - how many CMD_INPUT_EVENT records per second the host takes in (the
//     parent's SendMessageW returns) and dispatches (a later command's
//     answer arrives).
//
//   host_bench.exe [seconds]

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <cstdio>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_server.h"
#include "tests/host/host_session.h"
#include "tests/host/page_stamp.h"

using namespace host_tests;
using namespace test_parent;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string ReadText(const std::wstring& path) {
  const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The host's CPU time, all threads, in ms. Under Wine, GetProcessTimes of
// another process does not count all of its threads, so the Unix process
// that runs `exe` is read from /proc (Wine's drive Z: is the Unix root).
double CpuMs(HANDLE process, const std::wstring& exe) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &entry);
  const std::string wanted = testing_support::Narrow(exe.substr(exe.rfind(L'\\') + 1));
  const std::string dir = testing_support::Narrow(exe.substr(0, exe.rfind(L'\\')));
  for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &entry)) {
    if (!iswdigit(entry.cFileName[0])) continue;
    const std::wstring base = std::wstring(L"Z:\\proc\\") + entry.cFileName;
    const std::string commandLine = ReadText(base + L"\\cmdline");
    if (commandLine.find(dir) == std::string::npos || commandLine.find(wanted) == std::string::npos) continue;
    const std::string stat = ReadText(base + L"\\stat");
    FindClose(search);
    // Fields 14 and 15, after the parenthesised name: user and system ticks.
    unsigned long long user = 0, system = 0;
    sscanf(stat.c_str() + stat.rfind(')') + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
           &system);
    return (user + system) * 10.0;  // 100 ticks a second
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  FILETIME created, ended, kernel, user;
  GetProcessTimes(process, &created, &ended, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * (values.size() - 1))];
}

void MeasureFrames(HostSession& host, DWORD seconds) {
  TestParent& parent = host.Parent();
  const PixelMemory& memory = *parent.PixelMemoryOf(1);
  parent.Clear();
  std::vector<double> ages;
  std::vector<int> pageRates;
  const double cpuBefore = CpuMs(parent.Program().Handle(), host.Install().Exe());
  const ULONGLONG start = GetTickCount64(), end = start + seconds * 1000;
  while (GetTickCount64() < end) {
    if (!parent.WaitFor(NTF_FRAME_PAINTED, 1000)) continue;
    ages.push_back(UnixMsNow() - PageStamp(memory, kWidth));
  }
  const double elapsed = (GetTickCount64() - start) / 1000.0;
  const double cpu = CpuMs(parent.Program().Handle(), host.Install().Exe()) - cpuBefore;
  while (auto title = parent.WaitFor(NTF_TITLE_CHANGED, 0)) {
    if (title->Text().starts_with("raf ")) pageRates.push_back(atoi(title->Text().c_str() + 4));
  }
  double pageRate = 0;
  for (int rate : pageRates) pageRate += rate;
  pageRate = pageRates.empty() ? 0 : pageRate / pageRates.size();
  const double delivered = ages.size() / elapsed;
  printf("frames: %dx%d animated page, %.1f s\n", kWidth, kHeight, elapsed);
  printf("  page's own animation frames per second   %7.1f\n", pageRate);
  printf("  frames per second reaching the parent    %7.1f   (%.2f of the page's)\n", delivered,
         pageRate > 0 ? delivered / pageRate : 0);
  printf("  age of a frame at its notification, ms   median %.1f   p90 %.1f   p99 %.1f\n", Percentile(ages, 0.5),
         Percentile(ages, 0.9), Percentile(ages, 0.99));
  printf("  host CPU per frame, ms                   %7.2f\n", ages.empty() ? 0 : cpu / ages.size());
}

// The parent stops taking messages for `seconds` while the page animates:
// the host's memory then, and how soon a current frame reaches the parent
// once it takes messages again (read at the notification).
void MeasureStall(HostSession& host, DWORD seconds) {
  TestParent& parent = host.Parent();
  const PixelMemory& memory = *parent.PixelMemoryOf(1);
  std::mutex mutex;
  double resumed = 0, firstCurrent = 0, age = 0;
  parent.SetObserver([&](const Received& r) {
    if (r.id != NTF_FRAME_PAINTED) return;
    const double now = UnixMsNow(), stamp = PageStamp(memory, kWidth);
    std::lock_guard<std::mutex> lock(mutex);
    if (resumed > 0 && firstCurrent == 0 && stamp >= resumed - 1000) {
      firstCurrent = now - resumed;
      age = now - stamp;
    }
  });
  const size_t before = host.HostMemory();
  parent.StopPumping();
  size_t most = before;
  for (const ULONGLONG end = GetTickCount64() + seconds * 1000; GetTickCount64() < end; Sleep(250)) {
    most = std::max(most, host.HostMemory());
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    resumed = UnixMsNow();
  }
  parent.ResumePumping();
  for (const ULONGLONG end = GetTickCount64() + 10000; GetTickCount64() < end; Sleep(10)) {
    std::lock_guard<std::mutex> lock(mutex);
    if (firstCurrent > 0) break;
  }
  parent.SetObserver({});
  parent.Clear();
  printf("stalled parent: it takes no messages for %lu s while the page animates\n", seconds);
  printf("  host memory before, MB                   %7.1f\n", before / 1048576.0);
  printf("  host memory at most while stalled, MB    %7.1f\n", most / 1048576.0);
  printf("  first current frame after, ms            %7.0f   (its age %.0f ms)\n", firstCurrent, age);
}

void MeasureInput(HostSession& host) {
  TestParent& parent = host.Parent();
  constexpr int kRecords = 5000;
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < kRecords; ++i) {
    parent.Send(cmd::InputEvent(1, WM_MOUSEMOVE, 0, MAKELPARAM(i % kWidth, (i / kWidth) % kHeight)));
  }
  const ULONGLONG taken = GetTickCount64();
  // Commands run in order: once this answer arrives, every input record has
  // been dispatched.
  parent.Clear();
  parent.Send(cmd::GetCookies(77, testing_support::TestServer::Get().Url("/")));
  const bool answered = parent.WaitFor(NTF_COOKIES, 60000).has_value();
  const ULONGLONG dispatched = GetTickCount64();
  const ULONGLONG idleStart = GetTickCount64();
  for (int i = 0; i < kRecords; ++i) parent.Send(RawCommand(999, std::vector<uint8_t>(sizeof(ChannelRecord))));
  printf("baseline: %d records of an id the host ignores, %.0f per second\n", kRecords,
         kRecords * 1000.0 / std::max<ULONGLONG>(1, GetTickCount64() - idleStart));
  printf("input: %d CMD_INPUT_EVENT records (WM_MOUSEMOVE)\n", kRecords);
  printf("  taken in per second                      %7.0f\n", kRecords * 1000.0 / std::max<ULONGLONG>(1, taken - start));
  if (answered) {
    printf("  dispatched per second                    %7.0f\n",
           kRecords * 1000.0 / std::max<ULONGLONG>(1, dispatched - start));
  } else {
    printf("  dispatched per second                    (no answer within 60 s)\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD seconds = argc > 1 ? static_cast<DWORD>(atoi(argv[1])) : 10;
  HostInstall install("SiteUrl=" + testing_support::TestServer::Get().Url("/") + "\r\nCookieDomain=127.0.0.1\r\n",
                      "");
  HostSession host(install);
  if (!host.Started() || !host.CreateBrowser(1, 0, 0, kWidth, kHeight) ||
      !host.Load(1, testing_support::TestServer::Get().Url("/animated.html"))) {
    fprintf(stderr, "the host did not start or show the page\n");
    return 1;
  }
  // A cookie for the input measure's closing answer.
  host.Load(1, testing_support::TestServer::Get().Url("/set-cookie?name=bench&value=1"));
  host.Load(1, testing_support::TestServer::Get().Url("/animated.html"));
  Sleep(2000);  // warm up
  MeasureFrames(host, seconds);
  MeasureStall(host, seconds);
  printf("while the page animates\n");
  MeasureInput(host);
  host.Load(1, testing_support::TestServer::Get().Url("/colors.html"));
  printf("on a still page\n");
  MeasureInput(host);
  return 0;
}
