// What a game's shop pages use, each through the host under a real parent:
// WebGL, CSS animations, a looping WebM video, web fonts, script dialogs,
// storage across a restart of the host, a file offered for download.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/near_colour.h"
#include "support/test_server.h"
#include "support/unix_shell.h"
#include "support/wait_until.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::NearColour;
using testing_support::TestServer;
using testing_support::WaitUntil;

namespace {

constexpr int kWidth = 400, kHeight = 300;

struct Probe {
  int x, y;
  uint32_t argb;
  int fuzz;  // levels per channel: PNG frames are exact, JPEG and video are not
};

struct ShopPage {
  const char* name;
  const char* path;
  const char* title;  // what the page reports once it has done its part
  // Each must show at (x, y) at some moment after the title: one probe a
  // still colour, two of one place a change over time.
  std::vector<Probe> probes;
};

const ShopPage kPages[] = {
    // Cleared blue, an orange triangle over the middle.
    {"WebGl", "/pages/webgl.html", "webgl drawn", {{20, 20, 0xFF2080BF, 8}, {200, 180, 0xFFDF9F20, 8}}},
    // A box that turns red and green by CSS alone.
    {"CssAnimation", "/pages/css-animation.html", "animating", {{200, 150, 0xFFFF0000, 24}, {200, 150, 0xFF00FF00, 24}}},
    // A WebM the engine recorded, red then green, playing in a loop.
    {"LoopingVideo", "/pages/video.html", "looped", {{200, 150, 0xFFFF0000, 60}, {200, 150, 0xFF00FF00, 60}}},
    // A WOFF font, loaded and laid out.
    {"WebFont", "/pages/webfont.html", "font loaded", {}},
    // As the engine layer answers them: alert acknowledged, confirm and
    // prompt answered "no".
    {"ScriptDialogs", "/pages/dialogs.html", "dialogs undefined false null", {}},
};

void PrintTo(const ShopPage& page, std::ostream* out) { *out << page.name; }

class ShopPages : public SharedHost, public ::testing::WithParamInterface<ShopPage> {
 protected:
  // Polls the pixel memory until every probe has matched once.
  static bool SeenAll(int32_t id, const std::vector<Probe>& probes) {
    std::vector<bool> seen(probes.size(), false);
    return WaitUntil([&] {
      bool all = true;
      for (size_t i = 0; i < probes.size(); ++i) {
        const Probe& p = probes[i];
        if (!seen[i]) seen[i] = NearColour(host_->Pixel(id, p.x, p.y, kWidth), p.argb, p.fuzz);
        all = all && seen[i];
      }
      return all;
    }, 20000);
  }

  static inline int32_t nextId_ = 1;
};

TEST_P(ShopPages, DoTheirPart) {
  const ShopPage& page = GetParam();
  const int32_t id = nextId_++;
  ASSERT_TRUE(host_->CreateBrowser(id, 0, 0, kWidth, kHeight));
  ASSERT_TRUE(host_->Load(id, TestServer::Get().Url(page.path)));
  EXPECT_TRUE(host_->WaitForTitle(id, page.title, 30000)) << page.name << ": no title \"" << page.title << "\"";
  EXPECT_TRUE(SeenAll(id, page.probes)) << page.name << ": the view never showed what the page draws";
  host_->Parent().Send(cmd::CloseBrowser(id));
}

INSTANTIATE_TEST_SUITE_P(Features, ShopPages, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<ShopPage>& info) { return std::string(info.param.name); });

// localStorage and IndexedDB live in the profile that --cache names: what
// one run of the host stored, the next run on the same folder finds.
TEST(ShopStorage, LocalStorageAndIndexedDbOutliveARestartOfTheHost) {
  HostInstall install;
  const std::string page = TestServer::Get().Url("/pages/storage.html");
  {
    HostSession first(install);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.CreateBrowser(1, 0, 0, kWidth, kHeight));
    ASSERT_TRUE(first.Load(1, page + "?write"));
    ASSERT_TRUE(first.WaitForTitle(1, "stored", 30000));
    ASSERT_EQ(0u, first.Quit().value_or(99));
  }
  HostSession second(install);
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(second.CreateBrowser(1, 0, 0, kWidth, kHeight));
  ASSERT_TRUE(second.Load(1, page));
  EXPECT_TRUE(second.WaitForTitle(1, "found 42 sword", 30000));
}

// A download is refused as CEF refuses it without a download handler: no
// file lands in the user's downloads folder or the profile, the engine
// layer's log says so, and the page runs on.
TEST(ShopDownloads, AFileOfferedForDownloadIsRefusedLoggedAndThePageRunsOn) {
  HostInstall install;
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  const std::optional<std::string> marker = testing_support::RunUnixShell("mktemp");
  ASSERT_TRUE(marker && !marker->empty());
  const std::string since = marker->substr(0, marker->find('\n'));
  ASSERT_TRUE(host.CreateBrowser(1, 0, 0, kWidth, kHeight));
  ASSERT_TRUE(host.Load(1, TestServer::Get().Url("/pages/download.html")));
  EXPECT_TRUE(host.WaitForTitle(1, "running 10", 30000));
  WaitUntil([&] { return install.EngineLogText().find("a download was refused: \"receipt.txt\"") != std::string::npos; },
            10000, 100);
  EXPECT_NE(std::string::npos, install.EngineLogText().find("a download was refused: \"receipt.txt\""))
      << install.EngineLogText();
  const std::string profile = testing_support::UnixPath(install.CacheDir());
  const std::optional<std::string> saved = testing_support::RunUnixShell(
      "find \"$HOME/Downloads\" '" + profile + "' -name 'receipt*' -newer '" + since + "' 2>/dev/null; rm -f '" +
      since + "'");
  ASSERT_TRUE(saved);
  EXPECT_EQ("", *saved) << "the file was saved";
}

}  // namespace
