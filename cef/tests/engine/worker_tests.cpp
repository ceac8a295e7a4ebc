// Workers of pages: dedicated, shared and service workers run and answer,
// also in a frame of another origin in a process of its own and in the
// page that a new engine brings back.

#include <gtest/gtest.h>

#include <string>

#include "support/child_mode.h"
#include "support/engine_session.h"
#include "support/process.h"
#include "support/test_client.h"
#include "support/test_server.h"
#include "support/unix_shell.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

struct WorkerCase {
  const char* kind;
  const char* answer;  // the page's title once the worker answered
};

class WorkerTest : public ::testing::TestWithParam<WorkerCase> {};

TEST_P(WorkerTest, AWorkerOfThePageAnswersIt) {
  SharedEngine();
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      CreateTestBrowser(client, TestServer::Get().Url(std::string("/workers.html?kind=") + GetParam().kind));
  ASSERT_TRUE(browser);
  EXPECT_TRUE(PumpUntil([&] { return client->title == GetParam().answer; }, 15000)) << client->title;
  CloseTestBrowser(client, browser);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkerTest,
                         ::testing::Values(WorkerCase{"dedicated", "dedicated: dedicated 21"},
                                           WorkerCase{"shared", "shared: shared 21"},
                                           WorkerCase{"service", "service: served, service 21"}),
                         [](const auto& info) { return std::string(info.param.kind); });

// On an engine of its own (args[0] the profile) with site isolation: ends
// with 0 when a dedicated worker of a frame of another origin answers,
// and answers again in the page a new engine brings back after the first
// one was killed.
TEST_CHILD_MODE(workers_isolated_restarted) {
  CHILD_CHECK(
      CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), new IsolatingApp(), nullptr));
  const std::string other = TestServer::Get().OtherOriginUrl("/workers.html?kind=dedicated");
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/workers-frame.html?other=" + other));
  const std::string answered = "frame dedicated: dedicated 21";
  CHILD_CHECK(browser && PumpUntil([&] { return client->title == answered; }, 30000));
  CHILD_CHECK(testing_support::SignalEngine(args.at(0), "KILL"));
  CHILD_CHECK(PumpUntil([&] { return client->Count("Terminated") > 0; }, 30000));
  CHILD_CHECK(PumpUntil([&] { return client->title == "workers frame"; }, 60000));
  CHILD_CHECK(PumpUntil([&] { return client->title == answered; }, 30000));
  CloseTestBrowser(client, browser);
  browser = nullptr;
  CefShutdown();
  return 0;
}

TEST(WorkerIsolationTest, AWorkerOfAnIsolatedFrameAnswersAlsoAfterTheEngineWasReplaced) {
  testing_support::TempDir profile;
  auto child =
      testing_support::RunChildMode(testing_support::SelfPath(), L"workers_isolated_restarted", {profile.path()}, 150000);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(0u, child.exitCode) << child.output;
}

}  // namespace
}  // namespace cef_tests
