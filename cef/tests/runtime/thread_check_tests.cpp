// The layer's thread checks reach the test machinery: a call on a wrong
// thread fails the running test wherever the check runs, a call on the
// right one does not, and a child process that trips one ends with a code
// the test that started it fails on.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/common/wrong_thread.h"
#include "runtime/engine/devtools_connection.h"
#include "runtime/engine/event_router.h"
#include "runtime/threads/thread_registry.h"
#include "runtime/threads/worker_thread.h"
#include "runtime/v8/context_stack.h"
#include "runtime/v8/v8_context_impl.h"
#include "support/cef_threads.h"
#include "support/child_mode.h"
#include "support/process.h"

namespace {

using cef_runtime::Json;

struct Failure {
  std::string file;
  std::string message;
};

// What `work` reported as failures of the running test, from any thread;
// they do not fail this test.
std::vector<Failure> FailuresOf(const std::function<void()>& work) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    work();
  }
  std::vector<Failure> failures;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(i);
    failures.push_back({result.file_name() ? result.file_name() : "", result.message()});
  }
  return failures;
}

// A DevTools connection whose engine end the test holds: an event written
// there reaches the connection's sink on its reader thread.
class PipeEngine {
 public:
  PipeEngine()
      : delivered_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        connection_(
            [this](const std::string&, const std::string&, Json&) {
              onReader_();
              SetEvent(delivered_);
            },
            [](bool) {}) {
    HANDLE toEngine = nullptr, fromEngine = nullptr;
    CreatePipe(&engineReads_, &toEngine, nullptr, 0);
    CreatePipe(&fromEngine, &engineWrites_, nullptr, 0);
    connection_.Connect(toEngine, fromEngine);
  }
  ~PipeEngine() {
    CloseHandle(engineWrites_);  // the reader sees the engine's end
    connection_.WaitClosed(10000);
    connection_.CloseInput();
    CloseHandle(engineReads_);
    CloseHandle(delivered_);
  }

  cef_runtime::DevToolsConnection& Connection() { return connection_; }

  // Runs `work` on the reader thread; false when it did not run in time.
  bool OnReader(std::function<void()> work) {
    onReader_ = std::move(work);
    static const char kEvent[] = "{\"method\":\"Test.event\",\"params\":{}}";
    DWORD written = 0;
    WriteFile(engineWrites_, kEvent, sizeof(kEvent), &written, nullptr);  // with its NUL
    return WaitForSingleObject(delivered_, 10000) == WAIT_OBJECT_0;
  }

 private:
  HANDLE engineReads_ = nullptr;
  HANDLE engineWrites_ = nullptr;
  HANDLE delivered_;
  std::function<void()> onReader_;
  cef_runtime::DevToolsConnection connection_;
};

// The test's thread is TID_UI, a worker TID_IO, another TID_RENDERER.
class ThreadCheckTest : public ::testing::Test {
 protected:
  ThreadCheckTest() { cef_runtime::SetThreadRunner(TID_RENDERER, &renderer_); }
  ~ThreadCheckTest() override {
    cef_runtime::SetThreadRunner(TID_RENDERER, nullptr);
    renderer_.Stop();
  }

  void OnRenderer(const std::function<void()>& work) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    renderer_.Post(
        [&work, done] {
          work();
          SetEvent(done);
        },
        0);
    WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
  }

  testing_support::CefThreads threads_;
  cef_runtime::WorkerThread renderer_;
  PipeEngine engine_;
  cef_runtime::EventRouter router_{[](const std::string&, Json&) {}};
};

void RouteEvent(cef_runtime::EventRouter& router) {
  Json params = Json::object();
  router.Route({}, "Test.event", params);
}

TEST_F(ThreadCheckTest, AWrongThreadFailsTheRunningTestAtTheCheckAndTheRightOneDoesNot) {
  struct Case {
    const char* what;
    std::function<void()> call;  // runs the checked entry point on some thread
    const char* expected;        // in the failure's message; null: no failure
    const char* checkFile;       // where the failure points
  };
  const Case cases[] = {
      {"a render-side entry on TID_UI", [] { cef_runtime::ContextStack::Current(); }, "TID_RENDERER",
       "context_stack.cpp"},
      {"a render-side entry on TID_IO",
       [this] { threads_.RunOnIo([] { cef_runtime::ContextStack::Current(); }); }, "TID_RENDERER",
       "context_stack.cpp"},
      {"a render-side entry on TID_RENDERER",
       [this] { OnRenderer([] { cef_runtime::ContextStack::Current(); }); }, nullptr, nullptr},
      {"an event routed off the reader", [this] { RouteEvent(router_); }, "the reader thread", "event_router.cpp"},
      {"an event routed on the reader", [this] { ASSERT_TRUE(engine_.OnReader([this] { RouteEvent(router_); })); },
       nullptr, nullptr},
      {"a blocking call on the reader",
       [this] {
         ASSERT_TRUE(engine_.OnReader([this] { engine_.Connection().Call("Test.call", {}, {}, 10); }));
       },
       "a thread other than the reader", "devtools_connection.cpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Failure> failures = FailuresOf(c.call);
    if (!c.expected) {
      EXPECT_TRUE(failures.empty()) << failures.front().message;
      continue;
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].message.find(c.expected), std::string::npos) << failures[0].message;
    EXPECT_NE(failures[0].file.find(c.checkFile), std::string::npos) << failures[0].file;
  }
}

TEST_CHILD_MODE(RenderSideOffItsThread) {
  cef_runtime::ContextStack::Current();
  return 0;
}

TEST(ThreadCheckChildTest, AChildThatTripsACheckEndsWithItsCodeAndFailsTheTestThatRanIt) {
  testing_support::ChildResult child;
  const std::vector<Failure> failures =
      FailuresOf([&child] { child = testing_support::RunChildMode(testing_support::SelfPath(), L"RenderSideOffItsThread"); });
  EXPECT_EQ(child.exitCode, cef_runtime::kWrongThreadExitCode);
  EXPECT_NE(child.output.find("expected to run on TID_RENDERER"), std::string::npos) << child.output;
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].message.find("wrong-thread check"), std::string::npos) << failures[0].message;
  EXPECT_NE(failures[0].message.find("context_stack.cpp"), std::string::npos) << failures[0].message;
}

}  // namespace
