// The engine's life as the parent sees it: an engine killed or stopped
// from outside, a profile held by a stale lock or by another host, an
// engine that cannot start.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/test_server.h"
#include "support/unix_shell.h"
#include "tests/host/host_session.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::SignalEngine;
using testing_support::TestServer;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

std::string Url(const std::string& path) { return TestServer::Get().Url(path); }

// Browser `id` shows the colours page (red top left) at 400 x 300.
void ShowColours(HostSession& host, int32_t id) {
  ASSERT_TRUE(host.CreateBrowser(id, 0, 0, 400, 300)) << id;
  ASSERT_TRUE(host.Load(id, Url("/colors.html"))) << id;
  ASSERT_TRUE(host.WaitForColour(id, 100, 75, 400, kRed)) << id;
}

// Browser `id` shows the halves page (green on the right) at 300 x 100.
void ShowHalves(HostSession& host, int32_t id) {
  ASSERT_TRUE(host.CreateBrowser(id, 0, 0, 300, 100)) << id;
  ASSERT_TRUE(host.Load(id, Url("/halves.html"))) << id;
  ASSERT_TRUE(host.WaitForColour(id, 200, 50, 300, kGreen)) << id;
}

// After the engine's end, browsers 41 (colours) and 42 (halves) load their
// pages again and paint them.
void ExpectBothBack(HostSession& host) {
  for (int32_t id : {41, 42}) {
    const auto end = host.Parent().WaitFor(NTF_LOAD_END, 60000, ForBrowser(id));
    ASSERT_TRUE(end) << "no new load of " << id << "\n" << host.Install().EngineLogText();
    EXPECT_EQ(end->Record().param1, 1) << id;
    EXPECT_EQ(end->Record().param2, 200) << id;
    EXPECT_TRUE(host.Parent().WaitFor(NTF_FRAME_PAINTED, 30000, ForBrowser(id))) << "no new frame of " << id;
  }
  EXPECT_TRUE(host.WaitForColour(41, 100, 75, 400, kRed)) << std::hex << host.Pixel(41, 100, 75, 400);
  EXPECT_TRUE(host.WaitForColour(42, 200, 50, 300, kGreen)) << std::hex << host.Pixel(42, 200, 50, 300);
}

// An environment variable of this process (and of the hosts it starts)
// for the object's life.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const wchar_t* value) : m_name(name) { SetEnvironmentVariableW(name, value); }
  ~ScopedEnvironment() { SetEnvironmentVariableW(m_name, nullptr); }

 private:
  const wchar_t* m_name;
};

TEST(EngineLife, AKilledEngineIsReplacedAndEveryBrowserComesBackWithTheCookies) {
  HostInstall install(TestServerAccountIni());
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  // Session cookies, which only the host's own store keeps.
  host.Parent().Send(cmd::SetAccountCookies(L"Q=quail;T=tern;"));
  const std::string written = "Q=quail;T=tern;";
  for (int i = 0; i < 100 && host.CookiesOf(40, Url("/")) != written; ++i) Sleep(100);
  ASSERT_EQ(host.CookiesOf(40, Url("/")), written);
  ShowColours(host, 41);
  ShowHalves(host, 42);

  host.Parent().Clear();
  const ULONGLONG killed = GetTickCount64();
  ASSERT_TRUE(SignalEngine(install.CacheDir(), "KILL"));
  ExpectBothBack(host);
  std::printf("both browsers painted again %llu ms after the engine was killed\n", GetTickCount64() - killed);
  EXPECT_EQ(host.CookiesOf(43, Url("/")), written);
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
  const std::string log = install.EngineLogText();
  EXPECT_NE(log.find("] the engine has ended unexpectedly\n"), std::string::npos) << log;
  EXPECT_NE(log.find("] a new engine runs;"), std::string::npos) << log;
}

// The engine ends while the host is sending it many commands: nothing of
// the host waits for it, and the browsers come back.
TEST(EngineLife, AnEngineKilledInAFloodOfCommandsIsReplacedAndTheHostQuits) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  ShowColours(host, 41);
  ShowHalves(host, 42);
  host.Parent().Clear();
  bool killed = false;
  std::thread killer([&] {
    Sleep(500);
    killed = SignalEngine(install.CacheDir(), "KILL");
  });
  for (int i = 0; i < 3000; ++i) {
    host.Input(41, WM_MOUSEMOVE, 0, MAKELPARAM(i % 400, i % 300));
    if (i % 50 == 0) host.Parent().Send(cmd::MoveBrowser(42, 0, 0, 300, 100));
  }
  killer.join();
  ASSERT_TRUE(killed);
  ExpectBothBack(host);
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
}

// The engine leaves its lock in the profile when it is killed; the next
// one refuses the profile while the lock names a live engine, which a
// process id used again can make it do.
TEST(EngineLife, AStaleLockOnTheProfileIsCleared) {
  HostInstall other;
  HostSession running(other);
  ASSERT_TRUE(running.Started());
  const int otherEngine = testing_support::WaitForEngineProcess(other.CacheDir());
  ASSERT_NE(otherEngine, 0);
  const auto gone = testing_support::RunUnixShell("sh -c 'echo $$'");
  ASSERT_TRUE(gone);
  for (const std::string& pid : {gone->substr(0, gone->find('\n')), std::to_string(otherEngine)}) {
    HostInstall install;
    const std::string lock = testing_support::UnixPath(install.CacheDir()) + "/SingletonLock";
    ASSERT_TRUE(testing_support::RunUnixShell("ln -s \"$(hostname)-" + pid + "\" '" + lock + "'"));
    HostSession host(install);
    ASSERT_TRUE(host.Started()) << pid;
    ShowColours(host, 44);
    EXPECT_EQ(install.EngineLogText().find("did not come up"), std::string::npos) << install.EngineLogText();
  }
}

// The engine of a killed host takes a moment to end and let go of the
// profile; a host started at once on the same cache waits for that.
TEST(EngineLife, AHostStartedRightAfterAKilledOneOnItsCacheWorks) {
  HostInstall install;
  for (int round = 0; round < 5; ++round) {
    HostSession host(install);
    ASSERT_TRUE(host.Started()) << round;
    ShowColours(host, 45);
    host.Parent().Program().Terminate();
  }
  // Each engine came up at its first attempt.
  EXPECT_EQ(install.EngineLogText().find("did not come up"), std::string::npos) << install.EngineLogText();
}

TEST(EngineLife, ASecondHostOnTheSameCacheWorksOnATemporaryProfile) {
  HostInstall first, second;
  HostSession one(first);
  ASSERT_TRUE(one.Started());
  ShowColours(one, 46);
  HostSession two(second, {L"--cache=" + first.CacheDir()});
  ASSERT_TRUE(two.Started());
  ShowHalves(two, 47);
  EXPECT_TRUE(one.Load(46, Url("/halves.html")));
  EXPECT_TRUE(one.WaitForColour(46, 300, 50, 400, kGreen));
  EXPECT_NE(second.EngineLogText().find("this run uses a temporary one"), std::string::npos)
      << second.EngineLogText();
  EXPECT_EQ(first.EngineLogText().find("temporary"), std::string::npos) << first.EngineLogText();
}

// Without an engine to start the host ends before its hello, with exit
// code 1; an engine that starts but never comes up is found out only
// after the hello (the engine starts while the host takes commands), and
// the host then ends with exit code 3. The reason is in the logs; with
// the log off, the engine layer writes nothing.
TEST(EngineLife, AnEngineThatCannotStartEndsTheHost) {
  const struct {
    const wchar_t* engine;
    bool logOn;
    DWORD exitCode;
    size_t hellos;
    const char* reason;
  } cases[] = {
      {L"/nonexistent/engine", true, 1, 0, ")] BROWSER_HOST_ENGINE names /nonexistent/engine, which does not exist\n"},
      {L"/bin/true", true, 3, 1, ")] the engine did not come up (attempt 3 of 3)\n"},
      {L"/bin/true", false, 3, 1, ""},
  };
  for (const auto& c : cases) {
    const std::string which = testing_support::Narrow(c.engine) + (c.logOn ? " log on" : " log off");
    ScopedEnvironment engine(L"BROWSER_HOST_ENGINE", c.engine);
    HostInstall install("", c.logOn ? "Level=2\r\n" : "Level=0\r\n");
    TestParent parent;
    ASSERT_TRUE(parent.Launch(install.Exe(), {L"--cache=" + install.CacheDir()})) << which;
    EXPECT_EQ(parent.Program().WaitForExit(120000), std::optional<DWORD>(c.exitCode)) << which;
    EXPECT_EQ(parent.CountOf(NTF_HELLO), c.hellos) << which;
    ASSERT_EQ(c.logOn, testing_support::FileExists(install.EngineLogPath())) << which;
    if (!c.logOn) continue;
    EXPECT_EQ(install.LogText().find(L"]:CefInitialize failed!\r\n") != std::wstring::npos, c.hellos == 0) << which;
    EXPECT_NE(install.EngineLogText().find(c.reason), std::string::npos) << install.EngineLogText();
    if (c.hellos) {
      EXPECT_NE(install.EngineLogText().find(")] the engine could not be started; the process ends (exit code 3)\n"),
                std::string::npos)
          << install.EngineLogText();
    }
  }
}

// Threads that keep cores of this machine busy while they live, as other
// builds and browsers beside the host do.
class BusyCores {
 public:
  explicit BusyCores(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// An engine that ends as soon as it starts is a failure known at once,
// however busy the machine and whatever the log settings: the host ends
// with exit code 3 within seconds of its hello. The bound is generous: a
// wait that outlasts it is one of the 20 s waits for a pipe whose engine
// has already gone.
TEST(EngineLife, AnEngineThatEndsAtOnceEndsTheHostSoonOnABusyMachine) {
  constexpr ULONGLONG kGenerousMs = 15000;
  BusyCores busy(std::max(2u, std::thread::hardware_concurrency()));
  ScopedEnvironment engine(L"BROWSER_HOST_ENGINE", L"/bin/false");
  for (const char* logIni : {"", "Level=2\r\n", ""}) {
    const std::string which = *logIni ? "log on" : "no Log.ini";
    HostInstall install("", logIni);
    TestParent parent;
    ASSERT_TRUE(parent.Launch(install.Exe(), {L"--cache=" + install.CacheDir()})) << which;
    ASSERT_TRUE(parent.WaitFor(NTF_HELLO, 60000)) << which;
    const ULONGLONG hello = GetTickCount64();
    EXPECT_EQ(parent.Program().WaitForExit(120000), std::optional<DWORD>(3)) << which;
    const ULONGLONG took = GetTickCount64() - hello;
    std::printf("%s: the host ended %llu ms after its hello\n", which.c_str(), took);
    EXPECT_LT(took, kGenerousMs) << which;
  }
}

// An engine that is stopped reads nothing and answers nothing; the quit
// still ends the host, in a few seconds.
TEST(EngineLife, AStoppedEngineDoesNotHoldUpTheQuit) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  ShowColours(host, 48);
  ASSERT_TRUE(SignalEngine(install.CacheDir(), "STOP"));
  // More than the engine's pipe holds.
  for (int i = 0; i < 2000; ++i) host.Input(48, WM_MOUSEMOVE, 0, MAKELPARAM(i % 400, i % 300));
  const ULONGLONG quit = GetTickCount64();
  EXPECT_EQ(host.Quit(30000), std::optional<DWORD>(0));
  std::printf("the host ended %llu ms after CMD_QUIT with its engine stopped\n", GetTickCount64() - quit);
  SignalEngine(install.CacheDir(), "KILL");
}

// BrowserHost.ini's [Engine] Path is the engine the host starts; one that
// is not there is a warning, and the usual engine is started instead.
TEST(EngineLife, TheEngineThatBrowserHostIniNamesIsStarted) {
  {
    HostInstall install("[Engine]\r\nPath=/bin/true\r\n");
    TestParent parent;
    ASSERT_TRUE(parent.Launch(install.Exe(), {L"--cache=" + install.CacheDir()}));
    EXPECT_EQ(parent.Program().WaitForExit(120000), std::optional<DWORD>(3));
    EXPECT_NE(install.EngineLogText().find(")] the engine did not come up (attempt 3 of 3)\n"), std::string::npos)
        << install.EngineLogText();
  }
  HostInstall install("[Engine]\r\nPath=/nonexistent/engine\r\n");
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  ShowColours(host, 49);
  EXPECT_EQ(host.Quit(30000), std::optional<DWORD>(0));
  EXPECT_NE(install.EngineLogText().find(
                ")] browser_subprocess_path names /nonexistent/engine, which does not exist; the search goes on\n"),
            std::string::npos)
      << install.EngineLogText();
}

}  // namespace
