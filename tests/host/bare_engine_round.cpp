/*
 * Measures frames in a separate client process and collects the figures it prints.
 * RunBareEngineFrames starts the client with a temporary profile and a named event, waits for it
 * within a time limit, then passes its output line by line to ReadLine, which fills the result.
 */
#include "tests/host/bare_engine_round.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "support/process.h"

namespace host_tests {
namespace {

constexpr wchar_t kLanguage[] = L"en_US";
// The engine's start, the page's load and warm-up, the round, the end.
constexpr DWORD kRoundSlackMs = 90000;

std::wstring BareClient() {
  // The client is expected beside this executable. With no backslash in the path, rfind gives
  // npos, npos + 1 wraps to 0, and the bare file name remains.
  const std::wstring self = testing_support::SelfPath();
  return self.substr(0, self.rfind(L'\\') + 1) + L"cef_bare_engine_client.exe";
}

void ReadLine(const char* line, BareEngineFrames& frames) {
  double value = 0;
  unsigned long long bytes = 0;
  // sscanf returns 1 only if the keyword matched and a number followed, so other lines are
  // skipped. Ages and decoded values accumulate; for rate and pss the last line wins.
  if (sscanf(line, "age %lf", &value) == 1) frames.ages.push_back(value);
  else if (sscanf(line, "decoded %lf", &value) == 1) frames.decoded.push_back(value);
  else if (sscanf(line, "rate %lf", &value) == 1) frames.rate = value;
  else if (sscanf(line, "pss %llu", &bytes) == 1) frames.enginePss = static_cast<size_t>(bytes);
}

}  // namespace

BareEngineFrames RunBareEngineFrames(const std::string& url, int width, int height, int pages, int seconds,
                                     bool asTheHost) {
  testing_support::TempDir profile;
  // Process id and tick count keep the names of separate rounds apart.
  const std::wstring eventName = L"Local\\bare_frames_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                 std::to_wstring(GetTickCount64());
  // Created before the client starts and closed after the wait, so the name exists throughout its
  // run.
  HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  // The limit grows with the round: 10 seconds allow 90000 + 10000 = 100000 ms.
  const testing_support::ChildResult child = testing_support::RunProcess(
      BareClient(),
      {profile / L"cache", kLanguage, eventName, L"frames", testing_support::Widen(url), std::to_wstring(width),
       std::to_wstring(height), std::to_wstring(seconds), std::to_wstring(pages),
       asTheHost ? L"as-layer" : L"bare"},
      kRoundSlackMs + seconds * 1000);
  CloseHandle(answered);
  BareEngineFrames frames;
  frames.ran = child.finished && child.exitCode == 0;
  if (!frames.ran) {
    fprintf(stderr, "the bare engine client %s (exit code %lu)\n", child.finished ? "failed" : "did not end in time",
            child.exitCode);
  }
  // Output is parsed even after a failed run, so figures may be partial: check ran first. A last
  // line without a newline is still read.
  for (const char* line = child.output.c_str(); line && *line;) {
    ReadLine(line, frames);
    line = strchr(line, '\n');
    if (line) ++line;
  }
  return frames;
}

std::string HostEngineProfileText(const std::wstring& installDir) {
  const std::string dir = testing_support::Narrow(installDir);
  // Keeps only the last folder name: "C:\a\host1" gives "host1/cache".
  return dir.substr(dir.find_last_of("\\/") + 1) + "/cache";
}

}  // namespace host_tests
