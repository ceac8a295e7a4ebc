// The end of the process that renders a page, as the parent sees it: the
// page comes back by itself, and a page whose renderer keeps ending is
// left alone.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "support/test_server.h"
#include "support/unix_shell.h"
#include "tests/host/host_session.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr int32_t kId = 51;

std::string Url(const std::string& path) { return TestServer::Get().Url(path); }

// A browser on the colours page (red top left) at 400 x 300.
void ShowColours(HostSession& host) {
  ASSERT_TRUE(host.CreateBrowser(kId, 0, 0, 400, 300));
  ASSERT_TRUE(host.Load(kId, Url("/colors.html")));
  ASSERT_TRUE(host.WaitForColour(kId, 100, 75, 400, kRed));
}

// Ends the renderer of the host's page: "kill" kills the engine's renderer
// processes from outside, "crash" has the browser load the engine's own
// crash URL.
bool EndRenderer(HostSession& host, const std::string& how) {
  if (how == "crash") {
    host.Parent().Send(cmd::LoadUrl(kId, "chrome://crash"));
    return true;
  }
  return testing_support::SignalRenderers(host.Install().CacheDir(), "KILL") > 0;
}

TestParent::Match LoadedWithStatus200() {
  return [](const Received& r) { return r.Record().browserId == kId && r.Record().param2 == 200; };
}

class RendererEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(RendererEnd, ThePageIsLoadedAgainAndPaintsByItself) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  ShowColours(host);
  host.Parent().Clear();
  const ULONGLONG ended = GetTickCount64();
  ASSERT_TRUE(EndRenderer(host, GetParam()));

  const auto end = host.Parent().WaitFor(NTF_LOAD_END, 30000, LoadedWithStatus200());
  ASSERT_TRUE(end) << "the page was not loaded again\n" << install.EngineLogText();
  EXPECT_EQ(end->Record().param1, 1);
  ASSERT_TRUE(host.Parent().WaitFor(NTF_FRAME_PAINTED, 30000, ForBrowser(kId))) << "no new frame";
  const ULONGLONG back = GetTickCount64() - ended;
  std::printf("the page painted again %llu ms after its renderer was ended\n", back);
  EXPECT_LE(back, 3000u);
  EXPECT_TRUE(host.WaitForColour(kId, 100, 75, 400, kRed));
  EXPECT_NE(install.LogText().find(L"CRendererRecovery::OnRenderProcessTerminated"), std::wstring::npos);
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Ways, RendererEnd, ::testing::Values("kill", "crash"));

// Three ends within 30 s: the first two are loaded again, the third is
// not, and the parent's own load still brings the page back.
TEST(RendererEndLoop, TheThirdEndWithinThirtySecondsIsNotLoadedAgain) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  ShowColours(host);
  const ULONGLONG first = GetTickCount64();
  for (int round = 1; round <= 2; ++round) {
    host.Parent().Clear();
    ASSERT_TRUE(EndRenderer(host, "kill")) << round;
    ASSERT_TRUE(host.Parent().WaitFor(NTF_LOAD_END, 30000, LoadedWithStatus200())) << "not loaded again " << round;
  }
  host.Parent().Clear();
  ASSERT_TRUE(EndRenderer(host, "kill"));
  const ULONGLONG span = GetTickCount64() - first;
  ASSERT_LT(span, 30000u) << "the three ends were not within 30 s";
  // Long enough for a load again, which took a second or two above.
  EXPECT_FALSE(host.Parent().WaitFor(NTF_LOAD_END, 8000, ForBrowser(kId))) << "loaded again after the third end";
  EXPECT_NE(install.LogText().find(L"the page is not loaded again"), std::wstring::npos) << install.LogText();

  EXPECT_TRUE(host.Load(kId, Url("/colors.html")));
  EXPECT_TRUE(host.Parent().WaitFor(NTF_FRAME_PAINTED, 30000, ForBrowser(kId)));
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
}

}  // namespace
