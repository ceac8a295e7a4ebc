// The host's start and end, seen from a real parent: the message window,
// the parent window switch, the quit path and the parent's end.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/child_mode.h"
#include "support/test_server.h"
#include "support/unix_shell.h"
#include "tests/host/host_session.h"
#include "tests/parent/child_process.h"

using namespace host_tests;
using namespace test_parent;

namespace {

// The message-only window of class "MsgWnd" that process `pid` owns.
HWND MessageWindowOf(DWORD pid) {
  for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, L"MsgWnd", nullptr));) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == pid) return window;
  }
  return nullptr;
}

// Positions of `lines` in `log`, in order; false when one is missing or out
// of order.
bool InOrder(const std::wstring& log, const std::vector<std::wstring>& lines) {
  size_t from = 0;
  for (const std::wstring& line : lines) {
    from = log.find(L"]:" + line + L"\r\n", from);
    if (from == std::wstring::npos) return false;
  }
  return true;
}

TEST(HostStart, AnnouncesItsMessageOnlyWindow) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  const HWND window = host.Parent().Host();
  EXPECT_EQ(window, MessageWindowOf(host.Parent().Program().Id()));
  wchar_t className[32] = L"";
  GetClassNameW(window, className, 32);
  EXPECT_STREQ(className, L"MsgWnd");
  // Only the host's first record came so far, and it is a full one.
  const std::vector<Received> all = host.Parent().AllReceived();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front().id, NTF_HELLO);
  EXPECT_TRUE(all.front().IsFullRecord());
}

TEST(HostStart, QuitFlushesCookiesAndEndsWithExitCodeZero) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
  EXPECT_TRUE(InOrder(install.LogText(), {L"StartGuard!", L"Exit!", L"FlushStore!", L"Write cookie Complete!!",
                                          L"Quit Process", L"Shutdown!"}))
      << testing_support::Narrow(install.LogText());
}

TEST(HostStart, ADeadParentWindowEndsTheHostAtOnce) {
  HWND dead = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  DestroyWindow(dead);
  HostInstall install;
  ChildProcess host;
  ASSERT_TRUE(host.Start(install.Exe(), {L"--hPWnd=" + std::to_wstring(reinterpret_cast<intptr_t>(dead)),
                                         L"--cache=" + install.CacheDir()}));
  EXPECT_EQ(host.WaitForExit(30000), std::optional<DWORD>(0));
  EXPECT_EQ(install.LogText().find(L"StartGuard!"), std::wstring::npos);
}

// The engine starts after the hello; what the parent sends at once waits
// for it and is answered: the browser is made and loads its page, and the
// first cookie call sees the saved cookies, restored before it, not the
// change asked for after it.
TEST(HostStart, CommandsSentRightAfterTheHelloAreAllAnswered) {
  HostInstall install(TestServerAccountIni());
  const std::string url = testing_support::TestServer::Get().Url("/");
  {
    HostSession first(install);
    ASSERT_TRUE(first.Started());
    first.Parent().Send(cmd::SetAccountCookies(L"Q=kept;T=also;"));
    for (int i = 0; i < 100 && first.CookiesOf(1, url) != "Q=kept;T=also;"; ++i) Sleep(100);
    ASSERT_EQ(first.CookiesOf(1, url), "Q=kept;T=also;");
    ASSERT_EQ(first.Quit(), std::optional<DWORD>(0));
  }
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  TestParent& parent = host.Parent();
  parent.CreatePixelMemory(3);
  parent.Send(cmd::CreateBrowser(3, parent.Window(), "", 0, 0, 200, 100));
  parent.Send(cmd::LoadUrl(3, testing_support::TestServer::Get().Url("/cookies.html")));
  parent.Send(cmd::GetCookies(7, url));
  parent.Send(cmd::SetAccountCookies(L"Q=new;T=tern;"));
  const auto before = parent.WaitFor(NTF_COOKIES, 60000, ForBrowser(7));
  ASSERT_TRUE(before) << testing_support::Narrow(install.LogText());
  EXPECT_EQ(before->Text(), "Q=kept;T=also;");
  EXPECT_TRUE(parent.WaitFor(NTF_BROWSER_CREATED, 10000, ForBrowser(3)));
  const auto loaded = parent.WaitFor(NTF_LOAD_END, 30000, ForBrowser(3));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Record().param1, 1) << testing_support::Narrow(install.LogText());
  EXPECT_EQ(loaded->Record().param2, 200) << testing_support::Narrow(install.LogText());
  EXPECT_TRUE(parent.WaitFor(NTF_FRAME_PAINTED, 30000, ForBrowser(3)));
  std::optional<std::string> changed;
  for (int i = 0; i < 100 && (changed = host.CookiesOf(8, url)) != "Q=new;T=tern;"; ++i) Sleep(100);
  EXPECT_EQ(changed, "Q=new;T=tern;");
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
}

// A quit that comes before the engine is up waits for it, flushes the
// cookies and ends the host as any quit does; one whose engine is stopped
// in its start waits a few seconds, not for the start's long deadlines.
TEST(HostStart, AQuitRightAfterTheHelloEndsTheHostWithExitCodeZero) {
  for (const bool engineStopped : {false, true}) {
    HostInstall install;
    TestParent parent;
    ASSERT_TRUE(parent.Launch(install.Exe(), {L"--cache=" + install.CacheDir()}));
    ASSERT_TRUE(parent.WaitForHello(60000));
    if (engineStopped) {
      ASSERT_NE(testing_support::WaitForEngineProcess(install.CacheDir()), 0);
      ASSERT_TRUE(testing_support::SignalEngine(install.CacheDir(), "STOP"));
    }
    const ULONGLONG quit = GetTickCount64();
    parent.Send(cmd::Quit());
    EXPECT_EQ(parent.Program().WaitForExit(60000), std::optional<DWORD>(0)) << engineStopped;
    std::printf("the host ended %llu ms after CMD_QUIT%s\n", GetTickCount64() - quit,
                engineStopped ? " with its engine stopped in its start" : "");
    const std::vector<std::wstring> flushed{L"StartGuard!", L"Exit!", L"FlushStore!", L"Write cookie Complete!!",
                                            L"Shutdown!"};
    const std::vector<std::wstring> dropped{L"StartGuard!", L"Exit!", L"FlushStore!", L"Shutdown!"};
    EXPECT_TRUE(InOrder(install.LogText(), engineStopped ? dropped : flushed))
        << testing_support::Narrow(install.LogText());
    if (engineStopped) testing_support::SignalEngine(install.CacheDir(), "KILL");
  }
}

// Without a parent window (no switch, or 0), the host runs until its own
// window gets WM_CMD_QUIT.
TEST(HostStart, WithoutAParentRunsUntilItsWindowIsToldToQuit) {
  for (const wchar_t* parentSwitch : {L"", L"--hPWnd=0"}) {
    HostInstall install;
    ChildProcess host;
    std::vector<std::wstring> args{L"--cache=" + install.CacheDir()};
    if (*parentSwitch) args.push_back(parentSwitch);
    ASSERT_TRUE(host.Start(install.Exe(), args));
    HWND window = nullptr;
    for (int i = 0; i < 400 && !(window = MessageWindowOf(host.Id())); ++i) Sleep(50);
    ASSERT_TRUE(window) << "no message window";
    EXPECT_FALSE(host.WaitForExit(1000)) << "ended without being told";
    PostMessageW(window, WM_CMD_QUIT, 0, 0);
    EXPECT_EQ(host.WaitForExit(20000), std::optional<DWORD>(0));
  }
}

}  // namespace

// A parent of its own, in a process the test can end: starts the host
// (args: host exe, cache folder) under its window and writes the host's
// process id to a file (third arg) once the host has said hello and loaded
// a page (fourth arg) in a browser: its engine is up.
TEST_CHILD_MODE(parent_of_host) {
  TestParent parent;
  if (!parent.Launch(args.at(0), {L"--cache=" + args.at(1)}) || !parent.WaitForHello(20000)) return 2;
  parent.CreatePixelMemory(1);
  parent.Send(cmd::CreateBrowser(1, parent.Window(), "", 0, 0, 100, 100));
  parent.Send(cmd::LoadUrl(1, testing_support::Narrow(args.at(3))));
  if (!parent.WaitFor(NTF_LOAD_END, 60000, ForBrowser(1))) return 3;
  testing_support::WriteTextFile(args.at(2), std::to_string(parent.Program().Id()));
  Sleep(INFINITE);
  return 0;
}

namespace {

// Also when its engine is stopped and answers nothing.
TEST(HostStart, EndsWhenTheParentProcessEnds) {
  for (const bool engineStopped : {false, true}) {
    HostInstall install;
    const std::wstring pidFile = install.Dir() + L"\\host.pid";
    ChildProcess parent;
    ASSERT_TRUE(parent.Start(testing_support::SelfPath(),
                             {L"--child=parent_of_host", install.Exe(), install.CacheDir(), pidFile,
                              testing_support::Widen(testing_support::TestServer::Get().Url("/colors.html"))}));
    DWORD hostId = 0;
    for (int i = 0; i < 600 && hostId == 0 && parent.Running(); ++i) {
      const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(pidFile);
      hostId = strtoul(std::string(bytes.begin(), bytes.end()).c_str(), nullptr, 10);
      if (hostId == 0) Sleep(50);
    }
    ASSERT_NE(hostId, 0u) << "the parent did not start the host";
    HANDLE host = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, hostId);
    ASSERT_TRUE(host);
    if (engineStopped) {
      ASSERT_TRUE(testing_support::SignalEngine(install.CacheDir(), "STOP"));
    }

    parent.Terminate();
    EXPECT_EQ(WaitForSingleObject(host, 20000), WAIT_OBJECT_0) << engineStopped;
    DWORD exitCode = 1;
    GetExitCodeProcess(host, &exitCode);
    CloseHandle(host);
    EXPECT_EQ(exitCode, 0u) << engineStopped;
    EXPECT_TRUE(InOrder(install.LogText(), {L"DoMainProcessQuit!", L"Exit!", L"Shutdown!"}))
        << testing_support::Narrow(install.LogText());
    if (engineStopped) testing_support::SignalEngine(install.CacheDir(), "KILL");
  }
}

// The user's language as pages see it: "en-US" for English (United States).
std::string UserLanguage() {
  const LCID locale = MAKELCID(GetUserDefaultLangID(), SORT_DEFAULT);
  char language[100] = "", country[100] = "";
  GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, language, 100);
  GetLocaleInfoA(locale, LOCALE_SISO3166CTRYNAME, country, 100);
  return std::string(language) + "-" + country;
}

TEST(HostStart, PagesSeeTheLanguageOfTheSwitchOrOfTheUser) {
  const struct {
    std::vector<std::wstring> args;
    std::string languages;
  } cases[] = {{{L"--language=fr_FR"}, "fr-FR"}, {{L"--language="}, UserLanguage()}, {{}, UserLanguage()}};
  for (const auto& c : cases) {
    HostInstall install;
    HostSession host(install, c.args);
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.CreateBrowser(3, 0, 0, 100, 100));
    ASSERT_TRUE(host.Load(3, testing_support::TestServer::Get().Url("/language.html")));
    EXPECT_TRUE(host.WaitForTitle(3, "language " + c.languages)) << c.languages;
  }
}

// Only a ShowDevTool value that reads as exactly 1 opens the developer tools
// of every new browser. They are made while the browser is, so they are
// there by the time its page has loaded.
TEST(HostStart, DeveloperToolsOpenWithEveryBrowserOnlyForShowDevToolOne) {
  const struct {
    const wchar_t* value;
    bool opens;
  } cases[] = {{L"1", true}, {L"2", false}, {L"yes", false}, {L"", false}};
  for (const auto& c : cases) {
    // The full browser: the headless shell has no developer tools.
    HostInstall install("[Engine]\r\nKind=browser\r\n");
    HostSession host(install, {std::wstring(L"--ShowDevTool=") + c.value});
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.CreateBrowser(4, 0, 0, 100, 100));
    ASSERT_TRUE(host.Load(4, testing_support::TestServer::Get().Url("/titles.html")));
    EXPECT_EQ(c.opens ? 1u : 0u, host.DevToolsWindows().size()) << testing_support::Narrow(c.value);
    ASSERT_TRUE(host.Quit());
  }
}

}  // namespace
