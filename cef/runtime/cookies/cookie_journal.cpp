/*
 * Keeps a list of cookies on disk as encrypted JSON. Open fixes the path, then reads, decrypts and
 * parses the file; Write filters the list, serializes and encrypts it, and moves a new file over
 * the old one. Open has to come first, since Write without a path reports success and writes
 * nothing.
 */
#include "runtime/cookies/cookie_journal.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "runtime/common/log.h"

namespace cef_runtime {

namespace {

constexpr wchar_t kJournalName[] = L"\\cef_cookies.dat";

std::vector<unsigned char> ReadAll(const std::wstring& path) {
  std::vector<unsigned char> data;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return data;
  LARGE_INTEGER size{};
  // A file of 64 MiB (64 << 20 bytes) or more is not read, and the caller gets the same empty
  // result as for a missing file.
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
  // The flush comes before the move, so that the final name does not reach the disk ahead of its
  // data. A short write counts as a failure and leaves the old journal in place.
  const bool ok = WriteFile(file, data, size, &written, nullptr) && written == size && FlushFileBuffers(file);
  CloseHandle(file);
  return ok && MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

Json CookieJournal::Open(const std::wstring& profileDir) {
  // The path stays set even when reading fails below, so a later Write can still start a new
  // journal there.
  path_ = profileDir.empty() ? L"" : profileDir + kJournalName;
  if (path_.empty()) return nullptr;
  std::vector<unsigned char> sealed = ReadAll(path_);
  if (sealed.empty()) return nullptr;
  DATA_BLOB in{static_cast<DWORD>(sealed.size()), sealed.data()};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    const DWORD error = GetLastError();
    CEF_LOG(kError) << "the cookie journal cannot be read (error " << error << ")";
    return nullptr;
  }
  // With exceptions turned off, malformed text parses to a discarded value, which is not an array
  // and so ends as null.
  Json cookies = Json::parse(reinterpret_cast<const char*>(out.pbData),
                             reinterpret_cast<const char*>(out.pbData) + out.cbData, nullptr, false);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return cookies.is_array() ? cookies : Json();
}

bool CookieJournal::Write(const Json& cookies) {
  if (path_.empty()) return true;
  Json kept = Json::array();
  for (const auto& cookie : cookies) {
    // A cookie without a "session" field counts as a session cookie.
    if (keepSessionCookies_ || !cookie.value("session", true)) kept.push_back(cookie);
  }
  // An empty list still gives "[]", so it replaces the old journal instead of leaving its cookies
  // to come back at the next start.
  std::string text = kept.dump();
  DATA_BLOB in{static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(text.data())};
  DATA_BLOB out{};
  const BOOL sealed =
      CryptProtectData(&in, L"cookies", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  // The plain text is wiped before the result is checked, so the failure path is covered too.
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
