// Where a new browser goes among the engines, what a site is for it, and
// what changed between two readings of an engine's cookie store (what the
// account puts into the other engines).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/context/engine_placement.h"
#include "runtime/cookies/cookie_changes.h"
#include "runtime/cookies/cookie_url.h"

namespace cef_runtime {
namespace {

TEST(EnginePlacementTest, ASiteStaysTogetherWhileThereIsRoomThenEnginesFillInOrderUpToTheBound) {
  const EngineBounds bounds{2, 3};  // two browsers per engine, three engines
  const struct {
    const char* what;
    std::vector<EngineLoad> engines;
    int expected;
  } cases[] = {
      {"the first engine while it has room", {{1, false, true}}, 0},
      {"the site's engine, not the first", {{0, false, true}, {1, true, true}}, 1},
      {"the site's engine is full: the first with room", {{2, true, true}, {1, false, true}}, 1},
      {"every engine full: a further one", {{2, false, true}, {2, true, true}}, -1},
      {"a given-up engine takes nothing", {{0, true, false}, {1, false, true}}, 1},
      {"at the bound of engines: the one with the fewest", {{3, true, true}, {2, false, true}, {4, false, true}}, 1},
      {"the fewest among those not given up", {{0, false, false}, {3, false, true}, {2, false, true}}, 2},
      {"no engine yet", {}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, PlaceBrowser(c.engines, bounds)) << c.what;
}

TEST(EnginePlacementTest, TheSiteIsTheLastTwoLabelsOfANameOrTheWholeAddress) {
  const struct {
    const char* url;
    const char* site;
  } cases[] = {
      {"https://www.example.com/a", "example.com"}, {"http://a.b.example.com:8080/", "example.com"},
      {"http://example.com", "example.com"},        {"http://127.0.0.1:5000/x", "127.0.0.1"},
      {"http://localhost/", "localhost"},           {"http://[::1]:80/", "[::1]"},
      {"about:blank", ""},                          {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.site, SiteOf(c.url)) << c.url;
}

TEST(EnginePlacementTest, SwitchesChangeTheBoundsAndBadValuesKeepTheDefaults) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  const EngineBounds defaults = EngineBounds::From(line);
  EXPECT_EQ(4, defaults.browsersPerEngine);
  EXPECT_GE(defaults.engines, 1);
  EXPECT_LE(defaults.engines, 4);
  line->AppendSwitchWithValue("browsers-per-engine", "6");
  line->AppendSwitchWithValue("engine-processes", "0");
  const EngineBounds set = EngineBounds::From(line);
  EXPECT_EQ(6, set.browsersPerEngine);
  EXPECT_EQ(defaults.engines, set.engines);
}

Json Cookie(const std::string& name, const std::string& value, const std::string& domain = "127.0.0.1",
            const std::string& path = "/") {
  return {{"name", name}, {"value", value}, {"domain", domain}, {"path", path},
          {"secure", false}, {"httpOnly", false}, {"session", true}, {"size", 5}};
}

TEST(CookieChangesTest, NewChangedAndRemovedCookiesAreFoundAndWhatSettingDoesNotGiveIsIgnored) {
  Json sized = Cookie("same", "1");
  sized["size"] = 99;  // not a parameter of setting it
  sized["sourcePort"] = 80;
  const Json before = Json::array({Cookie("same", "1"), Cookie("changed", "1"), Cookie("gone", "1"),
                                   Cookie("path", "1", "127.0.0.1", "/a")});
  const Json after = Json::array({sized, Cookie("changed", "2"), Cookie("new", "1"),
                                  Cookie("path", "1", "127.0.0.1", "/b")});
  const auto changes = CookieChangesBetween(before, after);
  std::vector<std::string> seen;
  for (const auto& change : changes) {
    seen.push_back((change.removed ? "-" : "+") + change.cookie.value("name", std::string()) + "@" +
                   change.cookie.value("path", std::string()) + "=" + change.cookie.value("value", std::string()));
  }
  // One cookie per name, domain and path: another path is another cookie.
  const std::vector<std::string> expected = {"+changed@/=2", "+new@/=1", "+path@/b=1", "-gone@/=1", "-path@/a=1"};
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(expected, seen);
  for (const auto& change : changes) {
    const Json param = CookieParamOfChange(change);
    // A removal is the cookie expired at once.
    EXPECT_EQ(change.removed, param.value("expires", 0.0) == 1.0) << param.dump();
  }
  EXPECT_TRUE(CookieChangesBetween(after, after).empty());
  EXPECT_EQ(4u, CookieChangesBetween(nullptr, after).size());
}

// The account sets "app" and deletes "gone" in a store while a page there
// sets "script" and changes "other": the next reading finds the page's
// changes, not the account's own.
TEST(CookieChangesTest, APagesChangeMadeWhileTheAccountSetsOtherCookiesIsFoundByTheNextReading) {
  const Json seen = Json::array({Cookie("app", "1"), Cookie("other", "1"), Cookie("gone", "1")});
  const Json set = Json::array({CookieParamOf(Cookie("app", "2")), CookieParamOf(Cookie("gone", "1"), 1.0)});
  const Json now = Json::array({Cookie("app", "2"), Cookie("other", "5"), Cookie("script", "3")});
  const Json after = SeenAfterOwnChange(seen, now, CookieNamesOf(set));
  std::vector<std::string> found;
  for (const auto& change : CookieChangesBetween(after, now)) {
    found.push_back((change.removed ? "-" : "+") + change.cookie.value("name", std::string()) + "=" +
                    change.cookie.value("value", std::string()));
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ((std::vector<std::string>{"+other=5", "+script=3"}), found);
  // Nothing changed meanwhile: the store is seen as it is.
  EXPECT_TRUE(CookieChangesBetween(SeenAfterOwnChange(seen, seen, CookieNamesOf(set)), seen).empty());
}

}  // namespace
}  // namespace cef_runtime
