// The process side of the layer: threads and tasks, process messages, the
// sub-process switch, the engine's end, and cookies across a restart.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "include/cef_cookie.h"
#include "include/cef_sandbox_win.h"
#include "include/wrapper/cef_closure_task.h"
#include "runtime/engine/wine_paths.h"
#include "support/child_mode.h"
#include "support/engine_processes.h"
#include "support/engine_session.h"
#include "support/process.h"
#include "support/test_client.h"
#include "support/test_server.h"
#include "support/unix_shell.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;
using testing_support::UnusedPort;

using testing_support::RunChildMode;
using testing_support::SelfPath;

// Order and thread of the tasks that ran, written only on TID_UI.
struct TaskLog {
  std::vector<std::string> ran;
  bool onRightThreads = true;
};

void Note(TaskLog* log, CefThreadId expected, std::string name) {
  const bool right = CefCurrentlyOn(expected);
  CefPostTask(TID_UI, base::Bind(
                          [](TaskLog* log, bool right, std::string name) {
                            log->onRightThreads = log->onRightThreads && right;
                            log->ran.push_back(name);
                          },
                          log, right, name));
}

TEST(ThreadTest, TasksRunOnTheirThreadInOrderAndDelayedOnesLater) {
  SharedEngine();
  TaskLog log;
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(CefCurrentlyOn(TID_IO));
  EXPECT_TRUE(CefPostDelayedTask(TID_UI, base::Bind(&Note, &log, TID_UI, std::string("ui-late")), 200));
  EXPECT_TRUE(CefPostTask(TID_IO, base::Bind(&Note, &log, TID_IO, std::string("io"))));
  EXPECT_TRUE(CefPostTask(TID_RENDERER, base::Bind(&Note, &log, TID_RENDERER, std::string("renderer"))));
  EXPECT_TRUE(CefPostTask(TID_UI, base::Bind(&Note, &log, TID_UI, std::string("ui-1"))));
  EXPECT_TRUE(CefPostTask(TID_UI, base::Bind(&Note, &log, TID_UI, std::string("ui-2"))));
  EXPECT_FALSE(CefPostTask(TID_FILE, base::Bind(&Note, &log, TID_FILE, std::string("file"))));
  ASSERT_TRUE(PumpUntil([&] { return log.ran.size() == 5; }));
  EXPECT_TRUE(log.onRightThreads);
  EXPECT_EQ("ui-late", log.ran.back());
  EXPECT_LT(std::find(log.ran.begin(), log.ran.end(), "ui-1"), std::find(log.ran.begin(), log.ran.end(), "ui-2"));
}

// Only a call on TID_UI ends the loop; one from another thread is ignored.
TEST(ThreadTest, CefQuitMessageLoopEndsTheLoopOnlyOnTheUiThread) {
  SharedEngine();
  static std::atomic<bool> uiQuitRan;
  uiQuitRan = false;
  CefPostTask(TID_IO, base::Bind([] {
    CefQuitMessageLoop();
    CefPostDelayedTask(TID_UI, base::Bind([] {
      uiQuitRan = true;
      CefQuitMessageLoop();
    }), 300);
  }));
  const ULONGLONG start = GetTickCount64();
  CefRunMessageLoop();
  EXPECT_TRUE(uiQuitRan);
  EXPECT_LT(GetTickCount64() - start, 5000u);
}

TEST(ProcessMessageTest, MessagesTravelBetweenTheUiAndRendererThreads) {
  TestApp& app = SharedEngine();
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, "");
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("callback_func");
  message->GetArgumentList()->SetString(0, "from the browser side");
  ASSERT_TRUE(browser->SendProcessMessage(PID_RENDERER, message));
  // The render side answers with "answer", which reaches the client.
  ASSERT_TRUE(PumpUntil([&] { return client->Count("Message") > 0; }));
  EXPECT_EQ("callback_func:from the browser side", app.lastMessage);
  EXPECT_TRUE(app.messageOnRendererThread);
  const Event* answer = client->Last("Message");
  EXPECT_EQ("answer:from the browser side", answer->text);
  EXPECT_EQ(PID_RENDERER, answer->code);
  EXPECT_TRUE(answer->onExpectedThread);
  CloseTestBrowser(client, browser);
}

// Both ways, in the order sent, each a copy of the message as it was when
// sent (the sender changes it right after).
TEST(ProcessMessageTest, MessagesKeepTheirOrderAndAreCopiesOfWhatWasSent) {
  SharedEngine();
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, "");
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("numbered");
    message->GetArgumentList()->SetString(0, std::to_string(i));
    ASSERT_TRUE(browser->SendProcessMessage(PID_RENDERER, message));
    message->GetArgumentList()->SetString(0, "changed");
    expected.push_back("answer:" + std::to_string(i));
  }
  ASSERT_TRUE(PumpUntil([&] { return client->Count("Message") == 50; }));
  std::vector<std::string> received;
  for (const auto& event : client->events) {
    if (event.name == "Message") received.push_back(event.text);
  }
  EXPECT_EQ(expected, received);
  CloseTestBrowser(client, browser);
}

TEST_CHILD_MODE(execute_process) {
  std::printf("%d", CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), nullptr, nullptr));
  return 0;
}

TEST(ProcessTest, ASubProcessSwitchEndsCefExecuteProcessAtOnce) {
  auto subProcess = RunChildMode(SelfPath(), L"execute_process", {L"--type=renderer"});
  ASSERT_TRUE(subProcess.finished);
  EXPECT_EQ("0", subProcess.output);
  auto browserProcess = RunChildMode(SelfPath(), L"execute_process", {L"--hPWnd=5"});
  EXPECT_EQ("-1", browserProcess.output);
}

// Starts the engine on `profile`, opens a page, writes how many engine
// processes of that profile it sees running (a line), and then either
// shuts down ("shutdown"), writes "ready" and waits to be killed ("wait"),
// or returns 5 with its browser open and no CefShutdown ("return"), as a
// failed child check does.
TEST_CHILD_MODE(engine_run) {
  const std::wstring profile = args.at(0);
  void* sandbox = cef_sandbox_info_create();
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(profile), new TestApp(), sandbox));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/plain.html"));
  CHILD_CHECK(browser && WaitForLoadEnd(*client));
  std::printf("%d\n", ProcessesMentioning(cef_runtime::UnixPathOf(profile).value_or("?")));
  std::fflush(stdout);
  if (args.at(1) == L"wait") {
    std::printf("ready");
    std::fflush(stdout);
    Sleep(INFINITE);
  }
  if (args.at(1) == L"return") return 5;
  CloseTestBrowser(client, browser);
  browser = nullptr;
  CefShutdown();
  cef_sandbox_info_destroy(sandbox);
  return 0;
}

class EngineEndTest : public ::testing::Test {
 protected:
  // The engine names the profile in its command line; under Wine a Unix
  // path.
  static std::string EngineMark(const testing_support::TempDir& dir) {
    return cef_runtime::UnixPathOf(dir.path()).value_or("?");
  }
  // The engine processes the child saw while its engine ran: none would
  // mean that the look at the machine's processes cannot see an engine.
  static int SeenRunning(const std::string& output) { return std::atoi(output.c_str()); }
  static bool NoEngineLeft(const std::string& mark) {
    return PumpUntil([&] { return ProcessesMentioning(mark) == 0; }, 15000);
  }
};

TEST_F(EngineEndTest, NoEngineProcessSurvivesCefShutdown) {
  testing_support::TempDir profile;
  auto child = RunChildMode(SelfPath(), L"engine_run", {profile.path(), L"shutdown"}, 60000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output;
  EXPECT_GT(SeenRunning(child.output), 0);
  // The engine's browser process has ended when CefShutdown returns; its
  // helpers (the headless shell's zygotes among them) end with it, a moment
  // later on a busy machine.
  EXPECT_TRUE(NoEngineLeft(EngineMark(profile))) << ProcessesMentioning(EngineMark(profile));
}

TEST_F(EngineEndTest, NoEngineProcessSurvivesAKilledHost) {
  testing_support::TempDir profile;
  const std::string mark = EngineMark(profile);
  // The child waits for ever; RunProcess kills it with TerminateProcess.
  auto child = RunChildMode(SelfPath(), L"engine_run", {profile.path(), L"wait"}, 15000);
  EXPECT_FALSE(child.finished);
  ASSERT_TRUE(child.output.ends_with("\nready")) << child.output;
  EXPECT_GT(SeenRunning(child.output), 0);
  EXPECT_TRUE(NoEngineLeft(mark)) << ProcessesMentioning(mark) << " engine processes left";
}

// The context is left to the process's end, not ended by its exit among
// destroyed statics while its threads run (which crashed in the heap).
TEST_F(EngineEndTest, AHostThatEndsWithoutCefShutdownEndsWithItsOwnCodeAndNoEngineSurvives) {
  testing_support::TempDir profile;
  const std::string mark = EngineMark(profile);
  auto child = RunChildMode(SelfPath(), L"engine_run", {profile.path(), L"return"}, 60000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(5u, child.exitCode) << child.output;
  EXPECT_GT(SeenRunning(child.output), 0);
  EXPECT_TRUE(NoEngineLeft(mark)) << ProcessesMentioning(mark) << " engine processes left";
}

// CefInitialize on `profile` (args[0]), TID_UI's tasks for args[1] ms, and
// CefShutdown, with the engine still starting or just up: writes how long
// CefShutdown took and whether every engine process of the profile had
// ended by then ("<ms> <left>").
TEST_CHILD_MODE(shutdown_while_starting) {
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), new TestApp(), nullptr));
  PumpFor(_wtoi(args.at(1).c_str()));
  const ULONGLONG start = GetTickCount64();
  CefShutdown();
  const ULONGLONG took = GetTickCount64() - start;
  // The engine has its pipe closed; it takes a moment to go.
  PumpUntil([&] { return ProcessesMentioning(cef_runtime::UnixPathOf(args.at(0)).value_or("?")) == 0; }, 15000);
  std::printf("%llu %d", took, ProcessesMentioning(cef_runtime::UnixPathOf(args.at(0)).value_or("?")));
  return 0;
}

// CefInitialize returns before the engine is up; a CefShutdown at any
// moment of its start ends it soon (not after the engine's long
// deadlines) and leaves no engine process behind.
TEST_F(EngineEndTest, CefShutdownWhileTheEngineStartsEndsItSoon) {
  for (const wchar_t* pumpMs : {L"0", L"300", L"1000", L"2500"}) {
    testing_support::TempDir profile;
    auto child = RunChildMode(SelfPath(), L"shutdown_while_starting", {profile.path(), pumpMs}, 90000);
    ASSERT_TRUE(child.finished) << testing_support::Narrow(pumpMs);
    EXPECT_EQ(0u, child.exitCode) << testing_support::Narrow(pumpMs) << ": " << child.output;
    unsigned long long took = 0;
    int left = -1;
    ASSERT_EQ(2, std::sscanf(child.output.c_str(), "%llu %d", &took, &left)) << child.output;
    EXPECT_LT(took, 20000u) << testing_support::Narrow(pumpMs);
    EXPECT_EQ(0, left) << testing_support::Narrow(pumpMs);
  }
}

// Starts the engine on `profile` (args[0]) with a browser on a page, kills
// the engine from outside and at once asks for a second browser. Ends with
// 0 when the first browser's client was told once, on TID_UI, that its
// page went, and both browsers then load and paint on a new engine.
TEST_CHILD_MODE(engine_replaced) {
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), new TestApp(), nullptr));
  CefRefPtr<TestClient> first = new TestClient();
  CefRefPtr<CefBrowser> one = CreateTestBrowser(first, TestServer::Get().Url("/plain.html"));
  CHILD_CHECK(one && WaitForLoadEnd(*first));
  CHILD_CHECK(testing_support::SignalEngine(args.at(0), "KILL"));
  CefRefPtr<TestClient> second = new TestClient();
  CefRefPtr<CefBrowser> two = CreateTestBrowser(second, TestServer::Get().Url("/opaque.html"));
  CHILD_CHECK(two);
  CHILD_CHECK(PumpUntil([&] { return first->Count("Terminated") > 0; }, 30000));
  CHILD_CHECK(first->Count("Terminated") == 1 && first->Last("Terminated")->onExpectedThread);
  const int paintsBefore = first->paints;
  CHILD_CHECK(WaitForLoadEnd(*first, 2, 60000) && WaitForLoadEnd(*second, 1, 60000));
  CHILD_CHECK(PumpUntil([&] { return first->paints > paintsBefore && second->paints > 0; }, 30000));
  CHILD_CHECK(one->IsSame(first->created) && first->Last("LoadEnd")->code == 200);
  CloseTestBrowser(first, one);
  CloseTestBrowser(second, two);
  one = two = nullptr;
  CefShutdown();
  return 0;
}

TEST(EngineReplacedTest, AnEngineThatEndsUnaskedIsReplacedAndItsBrowsersComeBack) {
  testing_support::TempDir profile;
  auto child = RunChildMode(SelfPath(), L"engine_replaced", {profile.path()}, 120000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output;
}

// Writes a session and a persistent cookie, flushes, and is killed by its
// own hand the moment the flush is reported.
class KillOnFlush : public CefCompletionCallback {
 public:
  void OnComplete() override { TerminateProcess(GetCurrentProcess(), 7); }
  IMPLEMENT_REFCOUNTING(KillOnFlush);
};

TEST_CHILD_MODE(cookies_write) {
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0), args.at(1) == L"1"),
                            new TestApp(), nullptr));
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  CefCookie session;
  CefString(&session.name) = "S";
  CefString(&session.value) = "session-secret-value";
  manager->SetCookie("http://account.test/", session, nullptr);
  CefCookie lasting = session;
  CefString(&lasting.name) = "P";
  CefString(&lasting.value) = "lasting-secret-value";
  lasting.has_expires = 1;
  lasting.expires = CefTime(static_cast<time_t>(time(nullptr) + 86400 * 30));
  manager->SetCookie("http://account.test/", lasting, nullptr);
  manager->FlushStore(new KillOnFlush());
  CefRunMessageLoop();
  return testing_support::ChildCheckFailed("the flush ended the child before its message loop did", __FILE__,
                                           __LINE__);
}

class PrintCookies : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int count, int total, bool&) override {
    std::printf("%s=%s;", CefString(&cookie.name).ToString().c_str(), CefString(&cookie.value).ToString().c_str());
    if (count == total - 1) Done();
    return true;
  }
  ~PrintCookies() override { Done(); }

 private:
  void Done() {
    std::fflush(stdout);
    CefPostTask(TID_UI, base::Bind([] { CefQuitMessageLoop(); }));
  }
  IMPLEMENT_REFCOUNTING(PrintCookies);
};

TEST_CHILD_MODE(cookies_read) {
  CHILD_CHECK(
      CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0), true), new TestApp(), nullptr));
  CefCookieManager::GetGlobalManager(nullptr)->VisitUrlCookies("http://account.test/", true, new PrintCookies());
  CefRunMessageLoop();
  CefShutdown();
  return 0;
}

struct RestartCase {
  const char* name;
  bool persistSessionCookies;
  const char* expected;
};

class CookieRestartTest : public ::testing::TestWithParam<RestartCase> {};

TEST_P(CookieRestartTest, FlushedCookiesSurviveAKillAndAreNotStoredInTheClear) {
  testing_support::TempDir profile;
  auto writer = RunChildMode(SelfPath(), L"cookies_write",
                             {profile.path(), GetParam().persistSessionCookies ? L"1" : L"0"}, 60000);
  ASSERT_TRUE(writer.finished);
  ASSERT_EQ(7u, writer.exitCode) << "the flush was not reported: " << writer.output;
  auto reader = RunChildMode(SelfPath(), L"cookies_read", {profile.path()}, 60000);
  ASSERT_TRUE(reader.finished);
  EXPECT_EQ(GetParam().expected, reader.output);
  // No file of ours holds a value in the clear.
  const auto journal = testing_support::ReadFileBytes(profile / L"cef_cookies.dat");
  ASSERT_FALSE(journal.empty());
  const std::string text(journal.begin(), journal.end());
  EXPECT_EQ(std::string::npos, text.find("secret-value"));
}

INSTANTIATE_TEST_SUITE_P(Restarts, CookieRestartTest,
                         ::testing::Values(RestartCase{"withSessionCookies", true,
                                                       "S=session-secret-value;P=lasting-secret-value;"},
                                           RestartCase{"withoutSessionCookies", false, "P=lasting-secret-value;"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cef_tests
