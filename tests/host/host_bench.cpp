// Figures of the whole host, end to end through the real channel, under a
// real parent: a heavy animated 1280 x 720 page, a light 800 x 600 one in
// one browser, in four and in sixteen at once. Each frame round is run
// twice, interleaved with rounds of the engine alone on the same pages
// (cef_bare_engine_client: the same engine, the same switches, a bare
// protocol client; the host's browsers show a still page meanwhile).
// Prints
//   - frames per second reaching the parent (NTF_FRAME_PAINTED) against the
//     page's own animation frames per second, and for four browsers each
//     one's share of what one browser alone gets,
//   - how old a frame is when its notification arrives (the page stamps
//     Date.now() into its pixels; the parent reads it back from its pixel
//     memory at the moment of NTF_FRAME_PAINTED), beside the engine's own
//     age of its frames at the bare client (read from the pipe, and once
//     decoded there), and the difference of the medians: what the host adds,
//     its threads on top of the engine's (the engine alone is timed as a
//     bare client drives it, and with its pages set up as the host's),
//   - the memory of the host and of its engine (the proportional set size
//     of the engine's Unix processes) for each browser, beside the engine
//     alone's with as many pages,
//   - the host process's CPU time per frame, beside a copy of the frame's
//     bytes into a buffer already in use (the floor of the host's work),
//     measured in this process in the same run,
//   - the host's memory with one light browser and with four,
//   - the host's memory while the parent takes no messages, and how soon a
//     current frame arrives once it takes them again,
//   - from a press (CMD_INPUT_EVENT WM_LBUTTONDOWN sent) to the first
//     NTF_FRAME_PAINTED whose pixels show it, on a solid page,
//   - how many CMD_INPUT_EVENT mouse moves a second the host takes in (the
//     parent's SendMessageW returns) and dispatches (a later command's
//     answer arrives), as shares of the rate of an id it ignores measured
//     around each round, beside moves to a browser that does not exist (the
//     channel's own work for a move) and what a command's copy costs; on
//     a still page, how many of the moves reached the page.
//
//   host_bench.exe [seconds] [input]     ("input": the input figures alone)

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "channel/queued_command.h"
#include "support/process.h"
#include "support/test_server.h"
#include "support/process_tree_memory.h"
#include "tests/host/bare_engine_round.h"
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

struct FrameFigures {
  double pageRate = 0;  // the page's own frames a second, mean of its browsers
  std::vector<double> delivered;  // frames a second reaching the parent, by browser
  std::vector<double> ages;       // of every frame at its notification, ms
  double cpuPerFrame = 0;
};

// What reaches the parent from the browsers `ids`, each showing the
// animated page `width` pixels wide, over `seconds`.
FrameFigures MeasureFrames(HostSession& host, const std::vector<int32_t>& ids, int width, DWORD seconds) {
  TestParent& parent = host.Parent();
  std::mutex mutex;
  std::map<int32_t, size_t> counts;
  std::vector<double> ages;
  parent.SetObserver([&](const Received& r) {
    if (r.id != NTF_FRAME_PAINTED) return;
    const int32_t id = r.Record().browserId;
    const PixelMemory* memory = parent.PixelMemoryOf(id);
    if (!memory) return;
    const double age = UnixMsNow() - PageStamp(*memory, width);
    std::lock_guard<std::mutex> lock(mutex);
    ++counts[id];
    ages.push_back(age);
  });
  parent.Clear();
  const double cpuBefore = CpuMs(parent.Program().Handle(), host.Install().Exe());
  const ULONGLONG start = GetTickCount64();
  Sleep(seconds * 1000);
  FrameFigures figures;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const double elapsed = (GetTickCount64() - start) / 1000.0;
    const double cpu = CpuMs(parent.Program().Handle(), host.Install().Exe()) - cpuBefore;
    size_t total = 0;
    for (int32_t id : ids) {
      figures.delivered.push_back(counts[id] / elapsed);
      total += counts[id];
    }
    figures.ages = ages;
    figures.cpuPerFrame = total ? cpu / total : 0;
  }
  parent.SetObserver({});
  std::vector<int> pageRates;
  for (const Received& r : parent.AllReceived()) {
    if (r.id == NTF_TITLE_CHANGED && r.Text().starts_with("raf ")) pageRates.push_back(atoi(r.Text().c_str() + 4));
  }
  for (int rate : pageRates) figures.pageRate += rate;
  figures.pageRate = pageRates.empty() ? 0 : figures.pageRate / pageRates.size();
  parent.Clear();
  return figures;
}

// Milliseconds to copy a width x height BGRA frame into a buffer already in
// use: what painting a frame costs at the least.
double CopyMs(int width, int height) {
  std::vector<uint8_t> from(size_t(width) * height * 4, 0x5A), to(from.size(), 0);
  const int kRounds = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    from[i] = uint8_t(i);
    memcpy(to.data(), from.data(), from.size());
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void PrintFrames(const char* name, const FrameFigures& f, double copyMs, double aloneRate = 0) {
  double delivered = 0;
  for (double d : f.delivered) delivered += d;
  delivered /= std::max<size_t>(1, f.delivered.size());
  printf("%s\n", name);
  printf("  page's own animation frames per second   %7.1f\n", f.pageRate);
  printf("  frames per second reaching the parent    %7.1f   (%.2f of the page's)\n", delivered,
         f.pageRate > 0 ? delivered / f.pageRate : 0);
  if (aloneRate > 0) {
    printf("  each browser's share of one alone        ");
    for (double d : f.delivered) printf(" %.2f", d / aloneRate);
    printf("\n");
  }
  printf("  age of a frame at its notification, ms   median %.1f   p90 %.1f   p99 %.1f\n",
         Percentile(f.ages, 0.5), Percentile(f.ages, 0.9), Percentile(f.ages, 0.99));
  printf("  host CPU per frame, ms                   %7.2f   (a copy of its bytes: %.2f)\n", f.cpuPerFrame, copyMs);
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

// Presses on press.html, which turns from black to white or back on each:
// the time from sending the press to the first notification of a frame
// that shows it.
void MeasurePresses(HostSession& host) {
  constexpr int kPresses = 40;
  TestParent& parent = host.Parent();
  const PixelMemory& memory = *parent.PixelMemoryOf(1);
  std::mutex mutex;
  uint32_t wanted = 0;
  double sent = 0, shown = 0;
  parent.SetObserver([&](const Received& r) {
    if (r.id != NTF_FRAME_PAINTED || r.Record().browserId != 1) return;
    const uint32_t pixel = memory.PixelAt(kWidth / 2, kHeight / 2, kWidth) & 0xFFFFFF;
    std::lock_guard<std::mutex> lock(mutex);
    if (sent > 0 && shown == 0 && pixel == wanted) shown = UnixMsNow();
  });
  std::vector<double> delays;
  for (int i = 0; i < kPresses; ++i) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      wanted = i % 2 == 0 ? 0xFFFFFF : 0;
      shown = 0;
      sent = UnixMsNow();
    }
    const LPARAM at = MAKELPARAM(kWidth / 2, kHeight / 2);
    parent.Send(cmd::InputEvent(1, WM_LBUTTONDOWN, MK_LBUTTON, at));
    for (const ULONGLONG end = GetTickCount64() + 5000; GetTickCount64() < end; Sleep(1)) {
      std::lock_guard<std::mutex> lock(mutex);
      if (shown > 0) break;
    }
    parent.Send(cmd::InputEvent(1, WM_LBUTTONUP, 0, at));
    std::lock_guard<std::mutex> lock(mutex);
    if (shown > 0) delays.push_back(shown - sent);
    sent = 0;
    Sleep(100);
  }
  parent.SetObserver({});
  parent.Clear();
  printf("presses on a solid page: %zu of %d shown within 5 s\n", delays.size(), kPresses);
  printf("  press to the frame showing it, ms        median %.1f   p90 %.1f\n", Percentile(delays, 0.5),
         Percentile(delays, 0.9));
}

// Written by the measured work, so that the compiler keeps it.
volatile uintptr_t g_sink;

// Microseconds of `work`, the mean of many runs.
template <class Work>
double MicrosecondsOf(Work work) {
  const int kRounds = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) work(i);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// What the channel's copy of an input event costs beside its wake-up:
// taking the fields it reads out of the parent's record into the command
// that waits, and freeing it.
void PrintInputParts() {
  ChannelRecord record{};
  record.code = WM_MOUSEMOVE;
  const double copy = MicrosecondsOf([&](int i) {
    record.param2 = i;
    const QueuedCommand command = CopyCommand(CMD_INPUT_EVENT, InboundPayload(&record, sizeof(record)));
    g_sink = static_cast<uintptr_t>(command.param2);
  });
  printf("  a command's copy %.2f us\n", copy);
}

// Records a second of an id the host ignores: what the channel itself
// costs, the ceiling of any command's rate.
double IgnoredRate(TestParent& parent, int records) {
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < records; ++i) parent.Send(RawCommand(999, std::vector<uint8_t>(sizeof(ChannelRecord))));
  return records * 1000.0 / std::max<ULONGLONG>(1, GetTickCount64() - start);
}

// Moves per second to `browserId`, from the first send until a later
// command's answer arrives (commands run in order: then every move has been
// dispatched); 0 when no answer comes.
double DispatchRate(TestParent& parent, int32_t browserId, int records, double* takenRate) {
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < records; ++i) {
    parent.Send(cmd::InputEvent(browserId, WM_MOUSEMOVE, 0, MAKELPARAM(i % kWidth, (i / kWidth) % kHeight)));
  }
  *takenRate = records * 1000.0 / std::max<ULONGLONG>(1, GetTickCount64() - start);
  parent.Clear();
  parent.Send(cmd::GetCookies(77, testing_support::TestServer::Get().Url("/")));
  if (!parent.WaitFor(NTF_COOKIES, 60000)) return 0;
  return records * 1000.0 / std::max<ULONGLONG>(1, GetTickCount64() - start);
}

// How many moves have reached moves.html since it loaded, once its title
// shows the last one's position; -1 when it does not within 30 s.
int MovesReachingPage(TestParent& parent, int records) {
  const int last = records - 1;
  const std::string suffix = " at " + std::to_string(last % kWidth) + "," + std::to_string((last / kWidth) % kHeight);
  const std::optional<Received> title = parent.WaitFor(NTF_TITLE_CHANGED, 30000, [&](const Received& r) {
    return r.Record().browserId == 1 && r.Text().ends_with(suffix);
  });
  return title ? atoi(title->Text().c_str() + strlen("moves ")) : -1;
}

// Interleaved rounds of an ignored id, moves to browser 1 and moves to a
// browser that does not exist (the channel's copy and post of each record
// and the manager's look-up, without the browser's work); each rate is
// compared with the ignored id's of its own round, and the medians are
// printed, so that the machine's changing load counts little. On moves.html
// (`countsMoves`), also how many moves reached the page, and whether the
// last one did where it was sent.
void MeasureInput(HostSession& host, bool countsMoves) {
  TestParent& parent = host.Parent();
  constexpr int kRecords = 2000, kRounds = 5;
  std::vector<double> ignored, taken, dispatched, unknown, reached;
  std::vector<double> rates[3];  // taken in, dispatched, to no browser; by round
  int reachedBefore = 0;  // the page counts from its load on
  ignored.push_back(IgnoredRate(parent, kRecords));
  for (int round = 0; round < kRounds; ++round) {
    double takenRate = 0, unknownTaken = 0;
    rates[1].push_back(DispatchRate(parent, 1, kRecords, &takenRate));
    rates[0].push_back(takenRate);
    if (countsMoves) {
      const int reachedNow = MovesReachingPage(parent, kRecords);
      reached.push_back(reachedNow < 0 ? -1 : reachedNow - reachedBefore);
      reachedBefore = std::max(reachedNow, reachedBefore);
    }
    rates[2].push_back(DispatchRate(parent, 4242, kRecords, &unknownTaken));
    // The round's ceiling: the ignored id's rate just before and after it.
    ignored.push_back(IgnoredRate(parent, kRecords));
    const double ceiling = (ignored[round] + ignored[round + 1]) / 2;
    taken.push_back(rates[0].back() / ceiling);
    dispatched.push_back(rates[1].back() / ceiling);
    unknown.push_back(rates[2].back() / ceiling);
  }
  printf("input: %d CMD_INPUT_EVENT records (WM_MOUSEMOVE), medians of %d rounds\n", kRecords, kRounds);
  printf("  records of an ignored id per second      %7.0f   (moves dispatched: %.0f)\n", Percentile(ignored, 0.5),
         Percentile(rates[1], 0.5));
  printf("  taken in, of the ignored id's rate       %7.2f\n", Percentile(taken, 0.5));
  printf("  dispatched, of the ignored id's rate     %7.2f   (rounds:", Percentile(dispatched, 0.5));
  for (double d : dispatched) printf(" %.2f", d);
  printf(")\n");
  printf("  dispatched to no browser, of the same    %7.2f\n", Percentile(unknown, 0.5));
  PrintInputParts();
  if (countsMoves) {
    printf("  moves reaching the page                  %7.0f   (-1: the last did not arrive within 30 s)\n",
           Percentile(reached, 0.5));
  }
}

// The host's rounds and the engine alone's, interleaved, on `url`: the
// engine alone as a bare client drives it, and with each page set up as the
// host has its pages: the debugger on for the bridge's synchronous calls,
// and a PNG of the view once a second (the look for transparency).
struct Compared {
  FrameFigures host;
  BareEngineFrames engine;
  BareEngineFrames engineAsTheHost;
};

void AddRound(BareEngineFrames& all, const BareEngineFrames& round, int rounds) {
  all.ran = all.ran || round.ran;
  all.rate += round.rate / rounds;
  all.enginePss = std::max(all.enginePss, round.enginePss);
  all.ages.insert(all.ages.end(), round.ages.begin(), round.ages.end());
  all.decoded.insert(all.decoded.end(), round.decoded.begin(), round.decoded.end());
}

// Two rounds of each, alternating which goes first; the host's browsers
// `ids` show `still` while the engine alone runs.
Compared CompareWithEngine(HostSession& host, const std::vector<int32_t>& ids, const std::string& url,
                           const std::string& still, int width, int height, DWORD seconds) {
  constexpr int kRounds = 2;
  Compared compared;
  auto show = [&](const std::string& page) {
    for (int32_t id : ids) host.Load(id, page);
  };
  auto hostRound = [&] {
    show(url);
    Sleep(2000);
    FrameFigures round = MeasureFrames(host, ids, width, seconds);
    FrameFigures& all = compared.host;
    if (all.delivered.empty()) all.delivered.assign(ids.size(), 0);
    for (size_t i = 0; i < ids.size(); ++i) all.delivered[i] += round.delivered[i] / kRounds;
    all.pageRate += round.pageRate / kRounds;
    all.cpuPerFrame += round.cpuPerFrame / kRounds;
    all.ages.insert(all.ages.end(), round.ages.begin(), round.ages.end());
  };
  auto engineRounds = [&] {
    show(still);
    const int pages = static_cast<int>(ids.size());
    AddRound(compared.engine, RunBareEngineFrames(url, width, height, pages, seconds, false), kRounds);
    AddRound(compared.engineAsTheHost, RunBareEngineFrames(url, width, height, pages, seconds, true), kRounds);
  };
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      engineRounds();
      hostRound();
    } else {
      hostRound();
      engineRounds();
    }
  }
  show(url);
  return compared;
}

double MeanOf(const std::vector<double>& values) {
  return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

void PrintEngine(const char* name, const BareEngineFrames& engine, const FrameFigures& host) {
  printf("  %s\n", name);
  printf("    frames per second                      %7.1f   (the host's: %.2f of it)\n", engine.rate,
         engine.rate > 0 ? MeanOf(host.delivered) / engine.rate : 0);
  printf("    age at receipt, ms                     median %.1f   p90 %.1f   p99 %.1f   (decoded there: %.1f)\n",
         Percentile(engine.ages, 0.5), Percentile(engine.ages, 0.9), Percentile(engine.ages, 0.99),
         Percentile(engine.decoded, 0.5));
  printf("    the host's age less this, ms           median %.1f   p90 %.1f\n",
         Percentile(host.ages, 0.5) - Percentile(engine.ages, 0.5),
         Percentile(host.ages, 0.9) - Percentile(engine.ages, 0.9));
}

void PrintEngines(const Compared& compared) {
  PrintEngine("the engine alone (a bare client)", compared.engine, compared.host);
  PrintEngine("the engine alone, set up as the host's pages (debugger on, a PNG a second)", compared.engineAsTheHost,
              compared.host);
}

// The memory of the host and of its engine with `browsers` browsers,
// beside the engine alone's with as many pages.
void PrintMemory(HostSession& host, size_t browsers, const BareEngineFrames& engine) {
  const size_t hostBytes = host.HostMemory();
  const size_t engineBytes = testing_support::ProcessTreePss(HostEngineProfileText(host.Install().Dir()));
  printf("  memory, MB: host %.1f, its engine %.1f (%.1f a browser); the engine alone %.1f (%.1f a page)\n",
         hostBytes / 1048576.0, engineBytes / 1048576.0, engineBytes / 1048576.0 / browsers,
         engine.enginePss / 1048576.0, engine.enginePss / 1048576.0 / browsers);
}

std::vector<int32_t> BrowserIds(int32_t first, int count) {
  std::vector<int32_t> ids(count);
  std::iota(ids.begin(), ids.end(), first);
  return ids;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD seconds = argc > 1 ? static_cast<DWORD>(atoi(argv[1])) : 10;
  const bool inputOnly = argc > 2 && strcmp(argv[2], "input") == 0;
  HostInstall install("SiteUrl=" + testing_support::TestServer::Get().Url("/") + "\r\nCookieDomain=127.0.0.1\r\n",
                      "");
  HostSession host(install);
  const std::string heavy = testing_support::TestServer::Get().Url("/animated.html");
  const std::string light = testing_support::TestServer::Get().Url("/animated.html?light");
  const std::string still = testing_support::TestServer::Get().Url("/colors.html");
  if (!host.Started() || !host.CreateBrowser(1, 0, 0, kWidth, kHeight) || !host.Load(1, heavy)) {
    fprintf(stderr, "the host did not start or show the page\n");
    return 1;
  }
  // A cookie for the input measure's closing answer.
  host.Load(1, testing_support::TestServer::Get().Url("/set-cookie?name=bench&value=1"));
  host.Load(1, heavy);
  Sleep(2000);  // warm up
  if (!inputOnly) {
    const Compared compared = CompareWithEngine(host, {1}, heavy, still, kWidth, kHeight, seconds);
    PrintFrames("frames: 1280x720 heavy animated page, one browser", compared.host, CopyMs(kWidth, kHeight));
    PrintEngines(compared);
    Sleep(2000);
    MeasureStall(host, seconds);
  }
  printf("while the page animates\n");
  MeasureInput(host, false);
  host.Load(1, testing_support::TestServer::Get().Url("/moves.html"));
  printf("on a still page\n");
  MeasureInput(host, true);
  host.Load(1, testing_support::TestServer::Get().Url("/press.html"));
  MeasurePresses(host);
  host.Parent().Send(cmd::CloseBrowser(1));
  if (inputOnly) return 0;

  // The light page: one browser, then four and sixteen at once, each
  // measured against what the one alone got and against the engine alone
  // with as many pages.
  constexpr int kLightWidth = 800, kLightHeight = 600;
  const double lightCopy = CopyMs(kLightWidth, kLightHeight);
  double alone = 0;
  int32_t created = 0;
  for (int count : {1, 4, 16}) {
    const std::vector<int32_t> ids = BrowserIds(11, count);
    for (int32_t id : ids) {
      if (id < 11 + created) continue;
      if (!host.CreateBrowser(id, 0, 0, kLightWidth, kLightHeight) || !host.Load(id, light)) {
        fprintf(stderr, "browser %d did not show the light page\n", id);
        return 1;
      }
    }
    created = count;
    const Compared compared = CompareWithEngine(host, ids, light, still, kLightWidth, kLightHeight, seconds);
    const std::string name = "frames: 800x600 light animated page, " +
                             (count == 1 ? std::string("one browser") : std::to_string(count) + " browsers at once");
    PrintFrames(name.c_str(), compared.host, lightCopy, alone);
    PrintEngines(compared);
    Sleep(2000);
    PrintMemory(host, ids.size(), compared.engine);
    if (count == 1) alone = compared.host.delivered.front();
  }
  return 0;
}
