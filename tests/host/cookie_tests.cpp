// The account's cookies: written from the parent's cookie string, read back
// through the channel, cleared, and kept across a restart.

#include <windows.h>

#include <gtest/gtest.h>

#include "support/test_server.h"
#include "tests/host/host_session.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

// Each test gets a fresh host on an install of its own. Cookies go in through the parent's
// commands or a page's response, and are checked both in the page's title and in the host's report
// over the channel.
class Cookies : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host_.Started()); }

  // The first tab, which the host reloads once the cookies are written.
  void OpenFirstTab() {
    ASSERT_TRUE(host_.CreateBrowser(1, 0, 0, 200, 100));
    ASSERT_TRUE(host_.Load(1, TestServer::Get().Url("/cookies.html")));
  }

  // Declared before the session, which is built on it and so is destroyed first.
  HostInstall install_{TestServerAccountIni()};
  HostSession host_{install_};
};

TEST_F(Cookies, AccountCookiesAreWrittenForTheSiteAndReportedBack) {
  OpenFirstTab();
  host_.Parent().Send(cmd::SetAccountCookies(L"Q=quail;T=tern;rest=ignored"));
  // The reload after the second write shows the page both cookies.
  EXPECT_TRUE(host_.WaitForTitle(1, "cookies Q=quail; T=tern"));
  // The report ends each pair with a semicolon and no space, unlike the title; the third pair
  // sent, rest, must not appear.
  EXPECT_EQ(host_.CookiesOf(42, TestServer::Get().Url("/")), std::optional<std::string>("Q=quail;T=tern;"));
}

TEST_F(Cookies, HttpOnlyCookiesAreReportedAndClearingRemovesEveryHost) {
  OpenFirstTab();
  ASSERT_TRUE(host_.CreateBrowser(2, 0, 0, 200, 100));
  const std::string other = "http://localhost:" + TestServer::Get().Url("/").substr(17);  // same server, other host
  ASSERT_TRUE(host_.Load(2, TestServer::Get().Url("/set-cookie?name=secret&value=1&httponly=1")));
  ASSERT_TRUE(host_.Load(2, other + "set-cookie?name=elsewhere&value=2"));
  // Page script cannot read an HttpOnly cookie, so only the channel can show it.
  EXPECT_EQ(host_.CookiesOf(5, TestServer::Get().Url("/")), std::optional<std::string>("secret=1;"));
  EXPECT_EQ(host_.CookiesOf(6, other), std::optional<std::string>("elsewhere=2;"));

  // Forgets the earlier load ends, so that the one awaited below comes from the reload.
  host_.Parent().Clear();
  host_.Parent().Send(cmd::ClearCookies(L"anything"));
  ASSERT_TRUE(host_.Parent().WaitFor(NTF_LOAD_END, 10000, ForBrowser(1)))
      << "the first tab is reloaded after the deletion";
  // With no cookies left there is no report at all, not an empty one, so this waits out its 2
  // seconds.
  EXPECT_FALSE(host_.CookiesOf(7, TestServer::Get().Url("/"), 2000));
  EXPECT_FALSE(host_.CookiesOf(8, other, 2000));
}

TEST(CookieStore, AccountCookiesSurviveAQuitAndANewStart) {
  HostInstall install(TestServerAccountIni());
  {
    HostSession host(install);
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.CreateBrowser(1, 0, 0, 200, 100));
    ASSERT_TRUE(host.Load(1, TestServer::Get().Url("/cookies.html")));
    host.Parent().Send(cmd::SetAccountCookies(L"Q=kept;T=also;"));
    ASSERT_TRUE(host.WaitForTitle(1, "cookies Q=kept; T=also"));
    ASSERT_EQ(host.Quit(), std::optional<DWORD>(0));
  }
  // Nothing is set or loaded in this session, so the cookies can only come from what the first one
  // kept.
  HostSession again(install);
  ASSERT_TRUE(again.Started());
  EXPECT_EQ(again.CookiesOf(9, TestServer::Get().Url("/")), std::optional<std::string>("Q=kept;T=also;"));
}

}  // namespace
