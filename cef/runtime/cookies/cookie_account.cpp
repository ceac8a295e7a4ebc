#include "runtime/cookies/cookie_account.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "include/wrapper/cef_helpers.h"
#include "runtime/common/log.h"
#include "runtime/cookies/cookie_changes.h"
#include "runtime/cookies/cookie_url.h"
#include "runtime/threads/condition_variable.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/thread_registry.h"

// The members the cookie thread owns are touched on it alone.
#define REQUIRE_COOKIE_THREAD() \
  (thread_.BelongsToCurrentThread() ? (void)0 : cef_report_wrong_thread(__FILE__, __LINE__, "the cookie thread"))

namespace cef_runtime {

namespace {

constexpr DWORD kCookieTimeoutMs = 10000;
constexpr int64_t kGatherIntervalMs = 2000;
// An engine that does not answer a flush in this time will not.
constexpr int64_t kFlushTimeoutMs = 5000;
// One that is not up this long after a flush was asked is stuck in its
// start (whose attempts take far longer): a quit does not wait for them.
constexpr int64_t kFlushStartWaitMs = 15000;
constexpr DWORD kWriteNowTimeoutMs = 15000;

// A flush's `done`, for the first of the journal written and the
// deadline.
class PendingFlush {
 public:
  explicit PendingFlush(std::function<void()> done) : done_(std::move(done)) {}
  std::function<void()> Take() {
    std::lock_guard<Mutex> hold(lock_);
    return std::exchange(done_, nullptr);
  }

 private:
  Mutex lock_;
  std::function<void()> done_;
};

}  // namespace

CookieAccount::CookieAccount(bool keepSessionCookies) : journal_(keepSessionCookies) {
  GatherEvery(kGatherIntervalMs);
}

CookieAccount::~CookieAccount() { thread_.Stop(); }

void CookieAccount::Post(std::function<void()> op) {
  thread_.Post(
      [this, op = std::move(op)] {
        if (members_.empty()) return waiting_.push_back(op);
        op();
      },
      0);
}

void CookieAccount::RunAndWait(std::function<void()> op, DWORD timeoutMs) {
  struct Done {
    Mutex lock;
    ConditionVariable changed;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  const bool posted = thread_.Post(
      [op, done] {
        op();
        std::lock_guard<Mutex> hold(done->lock);
        done->done = true;
        done->changed.notify_all();
      },
      0);
  if (!posted) return;
  std::unique_lock<Mutex> hold(done->lock);
  done->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return done->done; });
}

void CookieAccount::Join(DevToolsConnection& engine, const std::wstring& journalDir) {
  RunAndWait(
      [this, &engine, journalDir] {
        Gather();
        Json given = cookies_;
        if (!journalOpened_) {
          // The journal holds the store as it was at the last flush; without
          // one the engine keeps its own.
          journalOpened_ = true;
          given = journal_.Open(journalDir);
        }
        if (given.is_array()) Replace(engine, given);
        members_.push_back({&engine, Read(engine).value_or(Json::array())});
        if (cookies_.is_null()) cookies_ = members_.back().seen;
        std::deque<std::function<void()>> waiting;
        waiting.swap(waiting_);
        for (auto& op : waiting) op();
      },
      INFINITE);
}

void CookieAccount::Leave(DevToolsConnection& engine) {
  thread_.Post(
      [this, &engine] {
        members_.erase(std::remove_if(members_.begin(), members_.end(),
                                      [&](const Member& member) { return member.engine == &engine; }),
                       members_.end());
      },
      0);
}

std::optional<Json> CookieAccount::Read(DevToolsConnection& engine) {
  REQUIRE_COOKIE_THREAD();
  const DevToolsReply reply = engine.Call("Storage.getCookies", {}, {}, kCookieTimeoutMs);
  if (!reply.ok) return std::nullopt;
  return reply.result.value("cookies", Json::array());
}

void CookieAccount::Replace(DevToolsConnection& engine, const Json& cookies) {
  REQUIRE_COOKIE_THREAD();
  Json params = Json::array();
  for (const auto& cookie : cookies) params.push_back(CookieParamOf(cookie));
  engine.Call("Storage.clearCookies", {}, {}, kCookieTimeoutMs);
  const DevToolsReply restored = engine.Call("Storage.setCookies", {{"cookies", params}}, {}, kCookieTimeoutMs);
  if (!restored.ok) CEF_LOG(kError) << "the account's cookies were not put into an engine (" << restored.error << ")";
}

// What changed in one store since it was last read goes into every other;
// for one cookie changed in two, the later engine's change wins.
void CookieAccount::Gather() {
  REQUIRE_COOKIE_THREAD();
  std::vector<std::vector<CookieChange>> changes(members_.size());
  bool answered = false;
  for (size_t i = 0; i < members_.size(); ++i) {
    std::optional<Json> now = Read(*members_[i].engine);
    if (!now) continue;  // it has ended, or is about to
    answered = true;
    changes[i] = CookieChangesBetween(members_[i].seen, *now);
    members_[i].seen = std::move(*now);
  }
  for (size_t j = 0; j < members_.size() && members_.size() > 1; ++j) {
    Json params = Json::array();
    for (size_t i = 0; i < members_.size(); ++i) {
      if (i == j) continue;
      for (const CookieChange& change : changes[i]) params.push_back(CookieParamOfChange(change));
    }
    if (params.empty()) continue;
    const DevToolsReply shared = members_[j].engine->Call("Storage.setCookies", {{"cookies", params}}, {}, kCookieTimeoutMs);
    if (!shared.ok) CEF_LOG(kError) << "the pages' cookie changes were not put into an engine (" << shared.error << ")";
    if (std::optional<Json> now = Read(*members_[j].engine)) {
      members_[j].seen = SeenAfterOwnChange(members_[j].seen, *now, CookieNamesOf(params));
    }
  }
  if (answered) {
    for (const Member& member : members_) {
      if (member.seen.is_array()) {
        cookies_ = member.seen;
        break;
      }
    }
  }
}

void CookieAccount::Refresh(const Json& set) {
  REQUIRE_COOKIE_THREAD();
  const std::set<std::string> touched = CookieNamesOf(set);
  for (Member& member : members_) {
    if (std::optional<Json> now = Read(*member.engine)) member.seen = SeenAfterOwnChange(member.seen, *now, touched);
  }
  if (!members_.empty()) cookies_ = members_.front().seen;
}

void CookieAccount::SetEverywhere(const Json& cookies, bool* ok) {
  REQUIRE_COOKIE_THREAD();
  *ok = !members_.empty();
  for (const Member& member : members_) {
    if (!member.engine->Call("Storage.setCookies", {{"cookies", cookies}}, {}, kCookieTimeoutMs).ok) *ok = false;
  }
}

// The thread ends before the account does.
void CookieAccount::GatherEvery(int64_t intervalMs) {
  thread_.Post(
      [this, intervalMs] {
        Gather();
        GatherEvery(intervalMs);
      },
      intervalMs);
}

void CookieAccount::WithCookies(std::function<void(Json cookies)> work) {
  Post([this, work] {
    Gather();
    if (!cookies_.is_array()) return;
    PostToThread(TID_IO, [work, cookies = cookies_] { work(cookies); });
  });
}

void CookieAccount::Set(Json cookies, std::function<void(bool ok)> done) {
  Post([this, cookies, done] {
    // First what the pages changed, so that the application's change is
    // the later one.
    Gather();
    bool ok = false;
    SetEverywhere(cookies, &ok);
    Refresh(cookies);
    if (done) PostToThread(TID_IO, [done, ok] { done(ok); });
  });
}

void CookieAccount::WhenReady(std::function<void()> done) {
  Post([done] { PostToThread(TID_IO, done); });
}

void CookieAccount::Flush(std::function<void()> done) {
  // The journal written or a deadline (counted from an engine being
  // there, and from now), whichever comes first, takes `done`. A flush
  // that fails drops it unrun, which lets go of what it holds (the
  // application's callback).
  auto pending = std::make_shared<PendingFlush>(std::move(done));
  const auto giveUp = [pending] {
    if (pending->Take()) CEF_LOG(kWarning) << "the engine did not answer the cookie flush; nothing was written";
  };
  PostToThread(TID_IO, giveUp, kFlushStartWaitMs);
  Post([this, pending, giveUp] {
    PostToThread(TID_IO, giveUp, kFlushTimeoutMs);
    Gather();
    if (!cookies_.is_array() || !journal_.Write(cookies_)) return;
    if (std::function<void()> finish = pending->Take()) {
      if (!PostToThread(TID_IO, finish)) CEF_LOG(kWarning) << "the cookie flush ended with the IO thread";
    }
  });
}

void CookieAccount::WriteNow() {
  CEF_REQUIRE_UI_THREAD();
  RunAndWait(
      [this] {
        if (members_.empty()) return;
        Gather();
        if (cookies_.is_array()) journal_.Write(cookies_);
      },
      kWriteNowTimeoutMs);
}

}  // namespace cef_runtime
