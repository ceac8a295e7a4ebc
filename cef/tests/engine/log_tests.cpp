// The layer's log around the engine's life: a start that finds no engine
// or one too old, the engine's start and its end, asked for or not.

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>
#include <string>

#include "include/cef_app.h"
#include "include/cef_cookie.h"
#include "runtime/context/runtime_context.h"
#include "support/child_mode.h"
#include "support/engine_session.h"
#include "support/process.h"

namespace cef_tests {
namespace {

using testing_support::ReadFileBytes;
using testing_support::RunChildMode;
using testing_support::SelfPath;
using testing_support::TempDir;

// Sets `ready` when it runs: the cookie store, and so the engine, is up.
class StoreReady : public CefCompletionCallback {
 public:
  explicit StoreReady(std::atomic<bool>& ready) : ready_(ready) {}
  void OnComplete() override { ready_ = true; }

 private:
  std::atomic<bool>& ready_;
  IMPLEMENT_REFCOUNTING(StoreReady);
};

// Starts the layer with its log at INFO in args[1]. "no-engine": the engine
// named is not there; "old-engine": the engine answers with a version the
// layer does not take (the process ends with exit code 3); "engine-ends":
// the engine closes by itself, unknown to the layer; "shutdown":
// CefShutdown ends it. The engine starts after CefInitialize has returned;
// the last two wait until it is up.
TEST_CHILD_MODE(logged_run) {
  const std::wstring& mode = args.at(0);
  CefSettings settings = TestSettings();
  settings.log_severity = LOGSEVERITY_INFO;
  CefString(&settings.log_file) = args.at(1);
  if (mode == L"no-engine") SetEnvironmentVariableW(L"BROWSER_HOST_ENGINE", L"/nonexistent/engine");
  if (mode == L"old-engine") SetEnvironmentVariableW(L"BROWSER_HOST_ENGINE", L"" OLD_ENGINE_SCRIPT);
  const bool started = CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, new TestApp(), nullptr);
  if (mode == L"no-engine") {
    CHILD_CHECK(!started);
    return 0;
  }
  CHILD_CHECK(started);
  std::atomic<bool> ready{false};
  CefCookieManager::GetGlobalManager(new StoreReady(ready));
  CHILD_CHECK(PumpUntil([&] { return ready.load(); }, 60000));
  if (mode == L"engine-ends") {
    cef_runtime::DevToolsConnection& engine = cef_runtime::RuntimeContext::Get()->Engines().front()->Connection();
    engine.Send("Browser.close", {});
    CHILD_CHECK(engine.WaitClosed(10000));
    return 0;
  }
  CefShutdown();
  return 0;
}

class EngineLogTest : public ::testing::Test {
 protected:
  // The log of one logged_run, which ends with `exitCode`.
  std::string RunLogged(const std::wstring& mode, DWORD exitCode = 0) {
    const std::wstring file = dir_ / (mode + L".log");
    const auto run = RunChildMode(SelfPath(), L"logged_run", {mode, file}, 60000);
    EXPECT_TRUE(run.finished) << "logged_run " << testing_support::Narrow(mode);
    EXPECT_EQ(exitCode, run.exitCode) << "logged_run " << testing_support::Narrow(mode) << ": " << run.output;
    const auto bytes = ReadFileBytes(file);
    const std::string log(bytes.begin(), bytes.end());
    ExpectLayerLinesNameSourcesWithinTheTree(log);
    return log;
  }

  // The engine writes its own lines into the file too; the layer's have
  // milliseconds where the engine's have microseconds.
  static void ExpectLayerLinesNameSourcesWithinTheTree(const std::string& log) {
    const std::regex layerLine("^\\[\\d+:\\d+:\\d{4}/\\d{6}\\.\\d{3}:.*");
    const std::regex relativeSource("^\\[\\d+:\\d+:\\d{4}/\\d{6}\\.\\d{3}:(INFO|WARNING|ERROR):cef/[a-z_/]+\\.cpp\\(\\d+\\)\\] .*");
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      if (std::regex_match(line, layerLine)) {
        EXPECT_TRUE(std::regex_match(line, relativeSource)) << line;
      }
    }
  }

  static bool Has(const std::string& log, const std::string& pattern) {
    return std::regex_search(log, std::regex(pattern));
  }

  TempDir dir_;
};

TEST_F(EngineLogTest, AStartWithoutAnEngineSaysWhyItFailed) {
  const std::string log = RunLogged(L"no-engine");
  EXPECT_TRUE(Has(log, ":ERROR:cef/runtime/engine/engine_locator\\.cpp\\(\\d+\\)\\] BROWSER_HOST_ENGINE names "
                       "/nonexistent/engine, which does not exist\n"))
      << log;
  EXPECT_TRUE(Has(log, ":ERROR:cef/runtime/api/cef_app_api\\.cpp\\(\\d+\\)\\] CefInitialize failed: the engine did "
                       "not start\n"))
      << log;
}

// The refusal is final: the same executable is not started again.
TEST_F(EngineLogTest, AnEngineOlderThanTheLayerNeedsIsRefusedOnceAndTheProcessEnds) {
  const std::string log = RunLogged(L"old-engine", 3);
  EXPECT_TRUE(Has(log, ":ERROR:[a-z_/.]*engine_version\\.cpp\\(\\d+\\)\\] the engine HeadlessChrome/120\\.0\\.6099\\.109 is "
                       "too old: this layer needs version 132 or newer; it is not used\n"))
      << log;
  EXPECT_TRUE(Has(log, "\\] the engine could not be started; the process ends \\(exit code 3\\)\n")) << log;
  const std::regex started("\\] starting the engine ");
  EXPECT_EQ(1, std::distance(std::sregex_iterator(log.begin(), log.end(), started), std::sregex_iterator())) << log;
  EXPECT_FALSE(Has(log, "did not come up")) << log;
}

TEST_F(EngineLogTest, TheEnginesEndIsAnErrorOnlyWhenTheLayerDidNotAskForIt) {
  const std::string started = ":INFO:cef/runtime/engine/engine_starter\\.cpp\\(\\d+\\)\\] starting the engine /";

  const std::string byItself = RunLogged(L"engine-ends");
  EXPECT_TRUE(Has(byItself, started)) << byItself;
  EXPECT_TRUE(Has(byItself, ":ERROR:cef/runtime/engine/devtools_connection\\.cpp\\(\\d+\\)\\] the engine has ended "
                            "unexpectedly\n"))
      << byItself;

  const std::string asked = RunLogged(L"shutdown");
  EXPECT_TRUE(Has(asked, started)) << asked;
  EXPECT_TRUE(Has(asked, ":INFO:cef/runtime/engine/devtools_connection\\.cpp\\(\\d+\\)\\] the engine has ended\n"))
      << asked;
  EXPECT_FALSE(Has(asked, "unexpectedly")) << asked;
}

}  // namespace
}  // namespace cef_tests
