#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/host/host_install.h"
#include "tests/parent/test_parent.h"

namespace host_tests {

// A running host under a test parent: the install is started with
// "--hPWnd=<the parent's window> --cache=<the install's folder>" and `args`,
// and the session waits for its NTF_HELLO.
// BrowserHost.ini keys that make the test server the account's site.
std::string TestServerAccountIni();

class HostSession {
 public:
  explicit HostSession(HostInstall& install, const std::vector<std::wstring>& args = {});
  // Quits the host (CMD_QUIT) and waits for it to end.
  ~HostSession();

  bool Started() const { return m_parent.Host() != nullptr; }
  test_parent::TestParent& Parent() { return m_parent; }
  HostInstall& Install() { return m_install; }

  // CMD_CREATE_BROWSER of a windowless browser under the parent's window,
  // with its pixel memory; true once NTF_BROWSER_CREATED arrived for it.
  bool CreateBrowser(int32_t browserId, int x, int y, int width, int height);
  // CMD_LOAD_URL; the NTF_LOAD_END of that browser that follows.
  std::optional<ChannelRecord> Load(int32_t browserId, const std::string& url, DWORD timeoutMs = 30000);
  // The next NTF_TITLE_CHANGED of `browserId` whose text is `title`.
  bool WaitForTitle(int32_t browserId, const std::string& title, DWORD timeoutMs = 10000);
  // Forwards one window message (CMD_INPUT_EVENT).
  void Input(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam);
  // Forwards each message from the parent's window thread, that thread's
  // key state set to the message's own first.
  void Forward(int32_t browserId, const std::vector<test_parent::KeyMessage>& messages);
  // Waits until the pixel at (x, y) of a view `width` wide is `argb`.
  bool WaitForPixel(int32_t browserId, int x, int y, int width, uint32_t argb, DWORD timeoutMs = 10000);
  // Waits until it comes within a few levels of `argb`: an opaque page
  // repainted often is sent as JPEG.
  bool WaitForColour(int32_t browserId, int x, int y, int width, uint32_t argb, DWORD timeoutMs = 30000);
  uint32_t Pixel(int32_t browserId, int x, int y, int width);

  // The NTF_COOKIES answer to a CMD_GET_COOKIES of `url` under
  // `requestId`; nothing when no answer comes (the host sends none for a
  // URL without cookies).
  std::optional<std::string> CookiesOf(int32_t requestId, const std::string& url, DWORD timeoutMs = 5000);

  // The host's visible top-level windows named "DevTools" and owned by the
  // parent's window.
  std::vector<HWND> DevToolsWindows();

  // The host process's working set in bytes.
  size_t HostMemory();

  // Sends CMD_QUIT and waits for the end: the exit code, or nothing.
  std::optional<DWORD> Quit(DWORD timeoutMs = 20000);

 private:
  HostInstall& m_install;
  test_parent::TestParent m_parent;
};

}  // namespace host_tests
