// The cookie manager on the engine's real store.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "include/cef_cookie.h"
#include "support/engine_session.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;
using testing_support::UnusedPort;

// Collects a visit; runs on TID_IO, read on TID_UI after `done`.
class Collector : public CefCookieVisitor {
 public:
  // Cookies with this name are deleted as they are visited; the match looks at the name alone, not
  // at domain or path.
  explicit Collector(const std::string& deleteName = "") : deleteName_(deleteName) {}
  bool Visit(const CefCookie& cookie, int count, int total, bool& deleteCookie) override {
    // The visit writes these fields on TID_IO while the test polls them from its own thread, so
    // the accessors below take the same lock.
    std::lock_guard<std::mutex> hold(lock_);
    onIoThread_ = onIoThread_ && CefCurrentlyOn(TID_IO);
    text_ += CefString(&cookie.name).ToString() + "=" + CefString(&cookie.value).ToString() +
             (cookie.httponly ? "(httponly)" : "") + ";";
    // `count` starts at 0, so it must equal the number of calls before this one; the comparison
    // has to come before the increment.
    countsInOrder_ = countsInOrder_ && count == calls_;
    total_ = total;
    ++calls_;
    deleteCookie = CefString(&cookie.name).ToString() == deleteName_;
    // Set by the last cookie of the visit. A visit that finds no cookie never gets here and leaves
    // Done() false, which is why CookieTest::Visit waits for a second visit instead.
    if (count == total - 1) done_ = true;
    // True goes on to the next cookie.
    return true;
  }
  bool Done() {
    std::lock_guard<std::mutex> hold(lock_);
    return done_;
  }
  std::string Text() {
    std::lock_guard<std::mutex> hold(lock_);
    return text_;
  }
  int Calls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }
  bool Consistent() {
    std::lock_guard<std::mutex> hold(lock_);
    // Holds for a visitor that was never called too: the flags start true and 0 equals 0.
    return onIoThread_ && countsInOrder_ && total_ == calls_;
  }

 private:
  const std::string deleteName_;
  std::mutex lock_;
  std::string text_;
  int calls_ = 0, total_ = 0;
  bool done_ = false, onIoThread_ = true, countsInOrder_ = true;
  IMPLEMENT_REFCOUNTING(Collector);
};

// Serves the three callback interfaces with one object and turns each outcome into an int: 1 or 0
// for a set cookie, the number removed for a deletion, and 1 for a plain completion.
class Completion : public CefSetCookieCallback, public CefDeleteCookiesCallback, public CefCompletionCallback {
 public:
  void OnComplete(bool success) override { Finish(success ? 1 : 0); }
  void OnComplete(int num_deleted) override { Finish(num_deleted); }
  void OnComplete() override { Finish(1); }
  bool Done() const { return done_; }
  int Result() const { return result_; }
  bool OnIoThread() const { return onIoThread_; }

 private:
  void Finish(int result) {
    onIoThread_ = CefCurrentlyOn(TID_IO);
    result_ = result;
    // Stored last: a thread that sees Done() true then also sees the result and the thread check
    // written above.
    done_ = true;
  }
  std::atomic<bool> done_{false}, onIoThread_{false};
  // -1 means not called yet, apart from 0, which is a real answer (refused, or nothing deleted).
  std::atomic<int> result_{-1};
  IMPLEMENT_REFCOUNTING(Completion);
};

class CookieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine has to run before the global manager is asked for.
    SharedEngine();
    manager_ = CefCookieManager::GetGlobalManager(nullptr);
    // The tests share one engine and so one cookie store; emptying it here keeps the counts and
    // lists of a test free of what an earlier one left.
    Wait(Delete("", ""));
  }

  // Without a domain the cookie belongs to the host of the URL it is set for; with one such as
  // ".example.test" it is a domain cookie.
  static CefCookie Cookie(const std::string& name, const std::string& value, const std::string& domain = "",
                          const std::string& path = "/") {
    CefCookie cookie;
    // CefString wraps the struct's own string field here, so the assignment writes into `cookie`.
    CefString(&cookie.name) = name;
    CefString(&cookie.value) = value;
    CefString(&cookie.domain) = domain;
    CefString(&cookie.path) = path;
    return cookie;
  }
  CefRefPtr<Completion> Set(const std::string& url, const CefCookie& cookie) {
    CefRefPtr<Completion> done = new Completion();
    // This true says only that the request was taken. Whether the cookie was stored comes later
    // through the callback: "semi;colon" passes here and then ends with 0.
    EXPECT_TRUE(manager_->SetCookie(url, cookie, done.get()));
    return done;
  }
  CefRefPtr<Completion> Delete(const std::string& url, const std::string& name) {
    CefRefPtr<Completion> done = new Completion();
    EXPECT_TRUE(manager_->DeleteCookies(url, name, done.get()));
    return done;
  }
  static int Wait(CefRefPtr<Completion> done) {
    // Keeps this thread's messages running while the answer is on its way from TID_IO.
    EXPECT_TRUE(PumpUntil([&] { return done->Done(); }));
    EXPECT_TRUE(done->OnIoThread());
    return done->Result();
  }
  // The cookies a URL gets, as "name=value;" in visiting order; "" when
  // the visitor was never called.
  std::string Visit(const std::string& url, bool includeHttpOnly = true) {
    // Cannot be waited for directly, since a URL with no matching cookie never calls it.
    CefRefPtr<Collector> visitor = new Collector();
    EXPECT_TRUE(manager_->VisitUrlCookies(url, includeHttpOnly, visitor.get()));
    // A visit of every cookie, which always has one, ends after this one.
    CefRefPtr<Collector> barrier = new Collector();
    Wait(Set("http://barrier.test/", Cookie("barrier", "1")));
    manager_->VisitAllCookies(barrier.get());
    EXPECT_TRUE(PumpUntil([&] { return barrier->Done(); }));
    EXPECT_TRUE(visitor->Consistent());
    // Takes the helper's cookie out again, so that it does not turn up in later visits or in the
    // number a later deletion returns.
    Wait(Delete("http://barrier.test/", ""));
    return visitor->Text();
  }

  CefRefPtr<CefCookieManager> manager_;
};

TEST_F(CookieTest, SetCookiesReachTheUrlsTheyMatchLongestPathFirst) {
  const std::string site = TestServer::Get().Url("/");
  // Q is set first and for the whole site, T second and for "/account". Both match
  // "/account/page", where T comes first for its longer path; "/elsewhere" gets Q alone, and the
  // cookie of other.test stays with its host.
  EXPECT_EQ(1, Wait(Set(site, Cookie("Q", "q-value"))));
  EXPECT_EQ(1, Wait(Set(site, Cookie("T", "t-value", "", "/account"))));
  EXPECT_EQ(1, Wait(Set("http://other.test/", Cookie("O", "other"))));
  EXPECT_EQ("T=t-value;Q=q-value;", Visit(TestServer::Get().Url("/account/page")));
  EXPECT_EQ("Q=q-value;", Visit(TestServer::Get().Url("/elsewhere")));
  EXPECT_EQ("O=other;", Visit("http://other.test/x"));
}

TEST_F(CookieTest, AUrlWithoutCookiesGetsNoVisitAtAll) {
  EXPECT_EQ("", Visit("http://nothing-here.test/"));
}

TEST_F(CookieTest, HttpOnlyCookiesOfTheServerAreVisitedOnlyWhenAsked) {
  // Here the cookie comes from a server's response to a page load and not from SetCookie.
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      CreateTestBrowser(client, TestServer::Get().Url("/set-cookie?name=H&value=secret&httponly=1"));
  ASSERT_TRUE(WaitForLoadEnd(*client));
  // The cookie is in the engine's store, not the browser's, so it is still there after the close.
  CloseTestBrowser(client, browser);
  EXPECT_EQ("H=secret(httponly);", Visit(TestServer::Get().Url("/"), true));
  EXPECT_EQ("", Visit(TestServer::Get().Url("/"), false));
}

TEST_F(CookieTest, DeleteCookiesTakesHostCookiesOrNamedOnesOrAll) {
  // Four cookies: one of the host itself, two of its parent domain and one of another host. The
  // deletions below take 1, then 1, then the 2 that are left, \"domain\" and \"far\".
  EXPECT_EQ(1, Wait(Set("http://www.example.test/", Cookie("host", "1"))));
  EXPECT_EQ(1, Wait(Set("http://www.example.test/", Cookie("domain", "2", ".example.test"))));
  EXPECT_EQ(1, Wait(Set("http://www.example.test/", Cookie("named", "3", ".example.test"))));
  EXPECT_EQ(1, Wait(Set("http://elsewhere.test/", Cookie("far", "4"))));
  // Only a URL: that host's own cookies, not its domain's.
  EXPECT_EQ(1, Wait(Delete("http://www.example.test/", "")));
  EXPECT_EQ("domain=2;named=3;", Visit("http://www.example.test/"));
  // A URL and a name: the domain cookie of that name.
  EXPECT_EQ(1, Wait(Delete("http://www.example.test/", "named")));
  EXPECT_EQ("domain=2;", Visit("http://www.example.test/"));
  // Neither: every cookie of every host.
  EXPECT_EQ(2, Wait(Delete("", "")));
  EXPECT_EQ("", Visit("http://www.example.test/"));
  EXPECT_EQ("", Visit("http://elsewhere.test/"));
}

TEST_F(CookieTest, AVisitorCanDeleteWhatItVisits) {
  const std::string site = TestServer::Get().Url("/");
  Wait(Set(site, Cookie("keep", "1")));
  Wait(Set(site, Cookie("drop", "2")));
  CefRefPtr<Collector> visitor = new Collector("drop");
  // Both cookies are visited, the one to be deleted included, hence 2 calls.
  ASSERT_TRUE(manager_->VisitAllCookies(visitor.get()));
  ASSERT_TRUE(PumpUntil([&] { return visitor->Done(); }));
  EXPECT_EQ(2, visitor->Calls());
  // Visited again until the store shows the deletion, which may take effect after the visit has
  // ended.
  ASSERT_TRUE(PumpUntil([&] { return Visit(site) == "keep=1;"; })) << Visit(site);
}

TEST_F(CookieTest, InvalidCookiesAndUrlsAreRefused) {
  // A URL that cannot be parsed is refused by the return value at once, so no callback is needed
  // here.
  EXPECT_FALSE(manager_->SetCookie("not a url", Cookie("a", "b"), nullptr));
  EXPECT_FALSE(manager_->VisitUrlCookies("not a url", true, new Collector()));
  EXPECT_FALSE(manager_->DeleteCookies("not a url", "", nullptr));
  // The URL is good but the value is not, since a semicolon ends a cookie's value: the request is
  // taken and the refusal arrives as 0.
  EXPECT_EQ(0, Wait(Set(TestServer::Get().Url("/"), Cookie("bad", "semi;colon"))));
}

// Both calls end in the overload of OnComplete without an argument, which Finish records as 1;
// Wait checks the thread.
TEST_F(CookieTest, FlushStoreAndGetGlobalManagerCallBackOnTheIoThread) {
  CefRefPtr<Completion> ready = new Completion();
  EXPECT_TRUE(CefCookieManager::GetGlobalManager(ready.get()));
  EXPECT_EQ(1, Wait(ready));
  CefRefPtr<Completion> flushed = new Completion();
  EXPECT_TRUE(manager_->FlushStore(flushed.get()));
  EXPECT_EQ(1, Wait(flushed));
}

}  // namespace
}  // namespace cef_tests
