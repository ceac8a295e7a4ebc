/*
 * Drives one launched host from the parent's side of the channel. Requests go out as commands
 * through m_parent, and those with an answer then wait for the matching notification, with an
 * empty optional or false when the time runs out. Painted pixels take another path: they are read
 * straight from the browser's pixel memory, so the colour waits poll it instead of waiting for a
 * message.
 */
#include "tests/host/host_session.h"

#include <psapi.h>


#include "support/near_colour.h"
#include "support/test_server.h"
#include "support/wait_until.h"

namespace host_tests {

using namespace test_parent;

// The cache switch goes first and the caller's switches follow it. The hello is awaited only after
// a successful launch, for up to 60 s, and its result is not returned here.
HostSession::HostSession(HostInstall& install, const std::vector<std::wstring>& args) : m_install(install) {
  std::vector<std::wstring> all{L"--cache=" + install.CacheDir()};
  all.insert(all.end(), args.begin(), args.end());
  if (m_parent.Launch(install.Exe(), all)) m_parent.WaitForHello(60000);
}

// A host that has already exited, for instance after a test's own Quit, is not sent a second
// command.
HostSession::~HostSession() {
  if (m_parent.Program().Running()) Quit();
}

bool HostSession::CreateBrowser(int32_t browserId, int x, int y, int width, int height) {
  // The pixel memory is created before the command goes out, so it already exists when the host
  // learns of the browser.
  m_parent.CreatePixelMemory(browserId);
  m_parent.Send(cmd::CreateBrowser(browserId, m_parent.Window(), "", x, y, width, height));
  return m_parent.WaitFor(NTF_BROWSER_CREATED, 30000, ForBrowser(browserId)).has_value();
}

std::optional<ChannelRecord> HostSession::Load(int32_t browserId, const std::string& url, DWORD timeoutMs) {
  m_parent.Send(cmd::LoadUrl(browserId, url));
  auto end = m_parent.WaitFor(NTF_LOAD_END, timeoutMs, ForBrowser(browserId));
  if (!end) return std::nullopt;
  return end->Record();
}

bool HostSession::WaitForTitle(int32_t browserId, const std::string& title, DWORD timeoutMs) {
  return m_parent
      .WaitFor(NTF_TITLE_CHANGED, timeoutMs,
               [&](const Received& r) { return r.Record().browserId == browserId && r.Text() == title; })
      .has_value();
}

void HostSession::Input(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam) {
  // Both parameters are cut to 32 bits. A packed position fits: x 640, y 360 is 360 * 65536 + 640
  // = 23593600.
  m_parent.Send(cmd::InputEvent(browserId, message, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam)));
}

void HostSession::Forward(int32_t browserId, const std::vector<KeyMessage>& messages) {
  for (const KeyMessage& m : messages) {
    m_parent.SendFromWindow(cmd::InputEvent(browserId, m.message, static_cast<int32_t>(m.wParam),
                                            static_cast<int32_t>(m.lParam)),
                            m.state);
  }
}

uint32_t HostSession::Pixel(int32_t browserId, int x, int y, int width) {
  const PixelMemory* memory = m_parent.PixelMemoryOf(browserId);
  // 0 also means that there is no pixel memory, so WaitForPixel with argb 0 succeeds at once for
  // such a browser.
  return memory ? memory->PixelAt(x, y, width) : 0;
}

bool HostSession::WaitForPixel(int32_t browserId, int x, int y, int width, uint32_t argb, DWORD timeoutMs) {
  return testing_support::WaitUntil([&] { return Pixel(browserId, x, y, width) == argb; }, timeoutMs);
}

std::string TestServerAccountIni() {
  return "SiteUrl=" + testing_support::TestServer::Get().Url("/") + "\r\nCookieDomain=127.0.0.1\r\n";
}

std::optional<std::string> HostSession::CookiesOf(int32_t requestId, const std::string& url, DWORD timeoutMs) {
  m_parent.Send(cmd::GetCookies(requestId, url));
  // The answer carries the request's id where other notifications carry the browser's, hence
  // ForBrowser with requestId.
  auto answer = m_parent.WaitFor(NTF_COOKIES, timeoutMs, ForBrowser(requestId));
  if (!answer) return std::nullopt;
  return answer->Text();
}

std::vector<HWND> HostSession::DevToolsWindows() {
  struct Search {
    HWND owner;
    DWORD process;
    std::vector<HWND> found;
  } search{m_parent.Window(), m_parent.Program().Id(), {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        // The callback cannot capture, so the search travels through LPARAM; it may live on the
        // stack because EnumWindows returns only after the last call.
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[16] = {};
        GetWindowTextW(window, name, 16);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == s->process && GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window) &&
            std::wstring(name) == L"DevTools") {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool HostSession::WaitForColour(int32_t browserId, int x, int y, int width, uint32_t argb, DWORD timeoutMs) {
  return testing_support::WaitUntil(
      [&] { return testing_support::NearColour(Pixel(browserId, x, y, width), argb, 8); }, timeoutMs);
}

// The working set counts shared pages too; 0 means that the query failed.
size_t HostSession::HostMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(m_parent.Program().Handle(), &counters, sizeof(counters))) return 0;
  return counters.WorkingSetSize;
}

std::optional<DWORD> HostSession::Quit(DWORD timeoutMs) {
  m_parent.Send(cmd::Quit());
  return m_parent.Program().WaitForExit(timeoutMs);
}

}  // namespace host_tests
