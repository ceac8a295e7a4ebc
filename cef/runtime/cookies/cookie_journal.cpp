#include "runtime/cookies/cookie_journal.h"

#include <windows.h>
#include <wincrypt.h>

#include <utility>
#include <vector>

#include "runtime/common/log.h"
#include "runtime/cookies/cookie_url.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

constexpr DWORD kCookieTimeoutMs = 10000;
constexpr int64_t kRememberIntervalMs = 2000;
// An engine that does not answer a flush in this time will not.
constexpr int64_t kFlushTimeoutMs = 5000;
// One that is not up this long after a flush was asked is stuck in its
// start (whose attempts take far longer): a quit does not wait for them.
constexpr int64_t kFlushStartWaitMs = 15000;
constexpr wchar_t kJournalName[] = L"\\cef_cookies.dat";

std::vector<unsigned char> ReadAll(const std::wstring& path) {
  std::vector<unsigned char> data;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return data;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (64 << 20)) {
    data.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr)) read = 0;
    data.resize(read);
  }
  CloseHandle(file);
  return data;
}

// Writes a new file beside the old one and moves it into place, so that a
// process killed in the middle leaves the old journal whole.
bool ReplaceFile(const std::wstring& path, const unsigned char* data, DWORD size) {
  const std::wstring fresh = path + L".new";
  HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, data, size, &written, nullptr) && written == size && FlushFileBuffers(file);
  CloseHandle(file);
  return ok && MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

CookieJournal::PendingFlush::PendingFlush(std::function<void()> done) : done_(std::move(done)) {}

std::function<void()> CookieJournal::PendingFlush::Take() {
  std::lock_guard<Mutex> hold(lock_);
  return std::exchange(done_, nullptr);
}

CookieJournal::CookieJournal(DevToolsConnection& engine, EngineGate& gate, bool keepSessionCookies)
    : engine_(engine), gate_(gate), keepSessionCookies_(keepSessionCookies) {}

void CookieJournal::Restore(const std::wstring& profileDir) {
  path_ = profileDir.empty() ? L"" : profileDir + kJournalName;
  RememberEvery(kRememberIntervalMs);
  if (path_.empty()) return;
  std::vector<unsigned char> sealed = ReadAll(path_);
  if (sealed.empty()) return;
  DATA_BLOB in{static_cast<DWORD>(sealed.size()), sealed.data()};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    const DWORD error = GetLastError();
    CEF_LOG(kError) << "the cookie journal cannot be read (error " << error << ")";
    return;
  }
  const Json cookies = Json::parse(reinterpret_cast<const char*>(out.pbData),
                                   reinterpret_cast<const char*>(out.pbData) + out.cbData, nullptr, false);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  // The journal holds the store as it was at the last flush.
  if (cookies.is_array()) Replace(cookies);
  Remember();
}

void CookieJournal::PutBack() {
  Json cookies;
  {
    std::lock_guard<Mutex> hold(lastSeen_->lock);
    cookies = lastSeen_->cookies;
  }
  if (cookies.is_array()) Replace(cookies);
}

void CookieJournal::Replace(const Json& cookies) {
  Json params = Json::array();
  for (const auto& cookie : cookies) params.push_back(CookieParamOf(cookie));
  engine_.Call("Storage.clearCookies", {}, {}, kCookieTimeoutMs);
  const DevToolsReply restored = engine_.Call("Storage.setCookies", {{"cookies", params}}, {}, kCookieTimeoutMs);
  if (!restored.ok) CEF_LOG(kError) << "the saved cookies were not taken back (" << restored.error << ")";
}

void CookieJournal::Remember() {
  engine_.Send("Storage.getCookies", {}, {}, [lastSeen = lastSeen_](const DevToolsReply& reply) {
    if (!reply.ok) return;
    std::lock_guard<Mutex> hold(lastSeen->lock);
    lastSeen->cookies = reply.result.value("cookies", Json::array());
  });
}

// On TID_IO, which ends before the journal does.
void CookieJournal::RememberEvery(int64_t intervalMs) {
  PostToThread(
      TID_IO,
      [this, intervalMs] {
        if (gate_.IsOpen()) Remember();
        RememberEvery(intervalMs);
      },
      intervalMs);
}

void CookieJournal::Flush(std::function<void()> done) {
  // The engine's answer or a deadline (counted from the engine being up,
  // and from now), whichever comes first, takes `done`. A flush that fails
  // drops it unrun, which lets go of what it holds (the application's
  // callback).
  auto pending = std::make_shared<PendingFlush>(std::move(done));
  const auto giveUp = [pending] {
    if (pending->Take()) CEF_LOG(kWarning) << "the engine did not answer the cookie flush; nothing was written";
  };
  PostToThread(TID_IO, giveUp, kFlushStartWaitMs);
  gate_.Run([this, pending, giveUp] {
    PostToThread(TID_IO, giveUp, kFlushTimeoutMs);
    engine_.Send("Storage.getCookies", {}, {}, [this, pending](const DevToolsReply& reply) {
      std::function<void()> done = pending->Take();
      if (!done) return;
      if (!reply.ok) {
        CEF_LOG(kWarning) << "the cookies could not be flushed (" << reply.error << ")";
        return;
      }
      Json cookies = reply.result.value("cookies", Json::array());
      {
        std::lock_guard<Mutex> hold(lastSeen_->lock);
        lastSeen_->cookies = cookies;
      }
      if (!PostToThread(TID_IO, [this, done, cookies] {
            if (Write(cookies)) done();
          })) {
        CEF_LOG(kWarning) << "the cookie flush ended with the IO thread";
      }
    });
  });
}

void CookieJournal::WriteNow() {
  const DevToolsReply reply = engine_.Call("Storage.getCookies", {}, {}, kCookieTimeoutMs);
  if (reply.ok) Write(reply.result.value("cookies", Json::array()));
}

bool CookieJournal::Write(const Json& cookies) {
  if (path_.empty()) return true;
  Json kept = Json::array();
  for (const auto& cookie : cookies) {
    if (keepSessionCookies_ || !cookie.value("session", true)) kept.push_back(cookie);
  }
  std::string text = kept.dump();
  DATA_BLOB in{static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(text.data())};
  DATA_BLOB out{};
  const BOOL sealed =
      CryptProtectData(&in, L"cookies", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  SecureZeroMemory(text.data(), text.size());
  if (!sealed) {
    const DWORD error = GetLastError();
    CEF_LOG(kError) << "the cookies cannot be protected (error " << error << "); nothing was written";
    return false;
  }
  const bool written = ReplaceFile(path_, out.pbData, out.cbData);
  if (!written) CEF_LOG(kError) << "the cookie journal was not written";
  LocalFree(out.pbData);
  return written;
}

}  // namespace cef_runtime
