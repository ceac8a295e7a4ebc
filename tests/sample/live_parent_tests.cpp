// The live sample parent as a person uses it: started under the test
// display, its window gets real mouse and key messages, and what the
// display shows of it is read back.

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "samples/parent/window_layout.h"
#include "support/near_colour.h"
#include "support/screen_capture.h"
#include "support/test_server.h"
#include "support/wait_until.h"
#include "tests/host/host_install.h"
#include "tests/parent/child_process.h"

using namespace host_tests;
using testing_support::NearColour;
using testing_support::ScreenCapture;
using testing_support::TestServer;
using testing_support::WaitUntil;

namespace layout = window_layout;

// How far a colour of a page that repaints often (sent as JPEG) may be off.
constexpr int kJpegTolerance = 24;

namespace {

constexpr DWORD kLongWait = 30000;

std::wstring BuiltSample() {
  std::wstring host = BuiltHost();
  return host.substr(0, host.rfind(L'\\')) + L"\\parent_sample.exe";
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindSampleWindow(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  if (process != search->process || std::wstring(name) != layout::kWindowClass || !IsWindowVisible(window)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

// How many running processes were started from `exe`.
int ProcessesOf(const std::wstring& exe) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (process && QueryFullProcessImageNameW(process, 0, path, &size) && _wcsicmp(path, exe.c_str()) == 0) ++count;
    if (process) CloseHandle(process);
  }
  CloseHandle(snapshot);
  return count;
}

std::string Caption(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// The text of a control of the sample's window (asked of the control:
// GetWindowText reads only the name of another process's window).
std::string ControlText(HWND window, int id) {
  char text[512] = "";
  SendMessageA(GetDlgItem(window, id), WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
  return text;
}

// The pixels of the client area's top right corner: the button, the
// pane's label and what lies between, as 0xFFRRGGBB rows.
std::vector<uint32_t> TopRight(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const RECT button = layout::SecondBrowserButton(client.right);
  const ScreenCapture capture = ScreenCapture::Of(window);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < layout::kBarHeight + 30; ++y) {
    for (int x = button.left; x < client.right; ++x) pixels.push_back(capture.At(x, y));
  }
  return pixels;
}

// Browser `index` of `count` in the sample's window now.
RECT ViewOf(HWND window, int index = 0, int count = 1) {
  RECT client;
  GetClientRect(window, &client);
  return layout::BrowserViews(client.right, client.bottom, count)[index];
}

class LiveParent : public ::testing::Test {
 protected:
  // BrowserHost.ini's keys for the host of the test.
  virtual std::string HostIni() const { return ""; }

  void SetUp() override {
    m_install.emplace(HostIni());
    const std::string url = TestServer::Get().Url("/live-parent.html");
    ASSERT_TRUE(m_sample.Start(BuiltSample(), {L"--host=" + m_install->Exe(), L"--size=600x400", Wide(url)}));
    WindowSearch search{m_sample.Id(), nullptr};
    ASSERT_TRUE(WaitUntil([&] { return !EnumWindows(FindSampleWindow, reinterpret_cast<LPARAM>(&search)); }, kLongWait))
        << "the sample's window never showed";
    m_window = search.found;
    // Away from the screen's corner, so that client and screen positions differ.
    SetWindowPos(m_window, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }

  bool WaitForCaption(const std::string& part) {
    return WaitUntil([&] { return Caption(m_window).find(part) != std::string::npos; }, kLongWait);
  }
  // Waits until the display shows `rgb` at (x, y) of a browser's view.
  bool WaitForColour(int x, int y, uint32_t rgb, int index = 0, int count = 1) {
    return WaitUntil([&] {
      const RECT view = ViewOf(m_window, index, count);
      return NearColour(ScreenCapture::Of(m_window).At(view.left + x, view.top + y), 0xFF000000 | rgb, kJpegTolerance);
    }, kLongWait);
  }
  // A click at (x, y) of a browser's view, as the window gets a person's.
  void Click(int x, int y, int index = 0, int count = 1) {
    const RECT view = ViewOf(m_window, index, count);
    const LPARAM at = MAKELPARAM(view.left + x, view.top + y);
    PostMessageW(m_window, WM_MOUSEMOVE, 0, at);
    PostMessageW(m_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(m_window, WM_LBUTTONUP, 0, at);
  }
  // A key pressed and released; the sample's own loop makes its character.
  void Key(HWND window, UINT key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(window, WM_KEYDOWN, key, scan | 1);
    PostMessageW(window, WM_KEYUP, key, scan | 1 | 0xC0000000);
  }

  std::optional<HostInstall> m_install;  // made by SetUp, with HostIni()
  test_parent::ChildProcess m_sample;
  HWND m_window = nullptr;
};

TEST_F(LiveParent, ShowsThePageAndTakesAPersonsInput) {
  // The page, its title in the caption, its pixels on the display; the
  // address bar shows what the sample loaded, in the browser it names.
  ASSERT_TRUE(WaitForCaption("clicks 0 text= wheels 0 size 600x400")) << Caption(m_window);
  EXPECT_EQ(TestServer::Get().Url("/live-parent.html"), ControlText(m_window, layout::kAddressId));
  EXPECT_EQ("Browser 1:", ControlText(m_window, layout::kDrivenId));
  EXPECT_TRUE(WaitForColour(500, 300, 0x000080));
  EXPECT_TRUE(WaitForColour(100, 80, 0x808080));

  // A click on the page's button.
  Click(100, 80);
  EXPECT_TRUE(WaitForCaption("clicks 1 ")) << Caption(m_window);
  EXPECT_TRUE(WaitForColour(100, 80, 0x00FF00));

  // Typing into its text field.
  Click(100, 175);
  Key(m_window, 'O');
  Key(m_window, 'K');
  EXPECT_TRUE(WaitForCaption("text=ok ")) << Caption(m_window);
  EXPECT_TRUE(WaitForColour(350, 90, 0x0000FF));

  // The wheel over the page (its position on the screen).
  POINT screen{ViewOf(m_window).left + 100, ViewOf(m_window).top + 300};
  ClientToScreen(m_window, &screen);
  const WPARAM down = static_cast<WPARAM>(static_cast<uint16_t>(-WHEEL_DELTA)) << 16;
  PostMessageW(m_window, WM_MOUSEWHEEL, down, MAKELPARAM(screen.x, screen.y));
  EXPECT_TRUE(WaitForCaption("wheels 1 ")) << Caption(m_window);

  // A larger window: the browser follows, and the display shows the new,
  // wider rows whole (the corner of the page at the view's new corner).
  RECT frame;
  GetWindowRect(m_window, &frame);
  SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left + 200, frame.bottom - frame.top + 100,
               SWP_NOMOVE | SWP_NOZORDER);
  const RECT view = ViewOf(m_window);
  const int width = view.right - view.left, height = view.bottom - view.top;
  ASSERT_EQ(width, 800);
  EXPECT_TRUE(WaitForCaption("size 800x" + std::to_string(height))) << Caption(m_window);
  EXPECT_TRUE(WaitForColour(width - 20, height - 20, 0xFF00FF));
  EXPECT_TRUE(WaitForColour(width - 60, height - 20, 0x000080));
  EXPECT_TRUE(WaitForColour(100, 80, 0x00FF00));
}

TEST_F(LiveParent, ASecondBrowserBesideTheFirstTakesItsOwnClicks) {
  ASSERT_TRUE(WaitForCaption("clicks 0")) << Caption(m_window);
  SendMessageW(GetDlgItem(m_window, layout::kSecondBrowserId), BM_CLICK, 0, 0);
  // Both show the page; the first, now narrower, whole to its new corner.
  const RECT first = ViewOf(m_window, 0, 2);
  EXPECT_TRUE(WaitForColour(first.right - first.left - 20, first.bottom - first.top - 20, 0xFF00FF, 0, 2));
  EXPECT_TRUE(WaitForColour(100, 80, 0x808080, 1, 2));

  // A click in the second goes to the second alone, at its own origin;
  // the address bar now drives the second.
  Click(100, 80, 1, 2);
  EXPECT_TRUE(WaitForColour(100, 80, 0x00FF00, 1, 2));
  EXPECT_TRUE(WaitForCaption("clicks 1 ")) << Caption(m_window);
  EXPECT_EQ("Browser 2:", ControlText(m_window, layout::kDrivenId));
  EXPECT_EQ(TestServer::Get().Url("/live-parent.html"), ControlText(m_window, layout::kAddressId));
  EXPECT_TRUE(NearColour(ScreenCapture::Of(m_window).At(first.left + 100, first.top + 80), 0xFF808080, kJpegTolerance));
}

TEST_F(LiveParent, AnswersScriptCallsAndLoadsTypedAddresses) {
  ASSERT_TRUE(WaitForCaption("clicks 0")) << Caption(m_window);
  HWND calls = GetDlgItem(m_window, layout::kCallListId);
  // Each call as "<browser>: <its arguments>".
  const std::wstring expected = L"1: hello, parent";
  std::wstring seen;
  EXPECT_TRUE(WaitUntil([&] {
    seen.clear();
    const LRESULT count = SendMessageW(calls, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::wstring text(SendMessageW(calls, LB_GETTEXTLEN, i, 0) + 1, L'\0');
      text.resize(SendMessageW(calls, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data())));
      seen += text + L"; ";
      if (text == expected) return true;
    }
    return false;
  }, kLongWait)) << std::string(seen.begin(), seen.end());

  HWND answer = GetDlgItem(m_window, layout::kAnswerId);
  SendMessageA(answer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("yes"));
  Key(answer, VK_RETURN);
  EXPECT_TRUE(WaitForColour(350, 250, 0xFFFF00));

  // An address typed into the bar, without its scheme, loads on Enter.
  std::string address = TestServer::Get().Url("/input.html");
  address = address.substr(address.find("://") + 3);
  HWND bar = GetDlgItem(m_window, layout::kAddressId);
  SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(address.c_str()));
  Key(bar, VK_RETURN);
  EXPECT_TRUE(WaitForCaption("ready - ")) << Caption(m_window);
  EXPECT_EQ("http://" + address, ControlText(m_window, layout::kAddressId));
}

// Quick resizes, as a person drags the window's corner: what is drawn
// around the browsers is what a full redraw draws.
TEST_F(LiveParent, QuickResizesLeaveNothingBehind) {
  ASSERT_TRUE(WaitForCaption("clicks 0")) << Caption(m_window);
  RECT frame;
  GetWindowRect(m_window, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  for (int i = 0; i < 10; ++i) {
    const int change = i % 2 ? 170 - 15 * i : -(150 - 10 * i);
    SetWindowPos(m_window, nullptr, 0, 0, width + change, height, SWP_NOMOVE | SWP_NOZORDER);
  }
  SetWindowPos(m_window, nullptr, 0, 0, width - 90, height, SWP_NOMOVE | SWP_NOZORDER);
  Sleep(1000);
  const std::vector<uint32_t> after = TopRight(m_window);
  RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(1000);
  const std::vector<uint32_t> redrawn = TopRight(m_window);
  ASSERT_EQ(after.size(), redrawn.size());
  size_t differing = 0;
  for (size_t i = 0; i < after.size(); ++i) differing += NearColour(after[i], redrawn[i], 8) ? 0 : 1;
  EXPECT_EQ(0u, differing) << "of " << after.size() << " pixels";
}

// The sample on a host with the full browser, the engine that has the
// developer tools.
class LiveParentWithTools : public LiveParent {
 protected:
  std::string HostIni() const override { return "[Engine]\r\nKind=browser\r\n"; }
};

// The developer tools' browser reports its title under the page's id: the
// caption keeps the page's, during the tools and after.
TEST_F(LiveParentWithTools, TheCaptionKeepsThePagesTitleWhileTheDeveloperToolsAreOpen) {
  ASSERT_TRUE(WaitForCaption("clicks 0")) << Caption(m_window);
  Click(500, 300);
  Key(m_window, VK_F12);
  HWND tools = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (tools = FindWindowW(nullptr, L"DevTools")) != nullptr; }, kLongWait))
      << "no developer tools";
  // Their front end sets its title once it has loaded.
  EXPECT_FALSE(WaitUntil([&] { return Caption(m_window).find("DevTools") != std::string::npos; }, 10000))
      << Caption(m_window);
  EXPECT_NE(std::string::npos, Caption(m_window).find("clicks 0")) << Caption(m_window);
  PostMessageW(tools, WM_CLOSE, 0, 0);
  Click(100, 80);
  EXPECT_TRUE(WaitForCaption("clicks 1 ")) << Caption(m_window);
}

// The snapshot mode's PNG shows what the live window shows: the page's
// premultiplied pixels over white, opaque.
TEST(ParentSnapshot, ThePngShowsThePageOverWhite) {
  HostInstall install;
  const std::wstring png = install.Dir() + L"\\snapshot.png";
  test_parent::ChildProcess sample;
  ASSERT_TRUE(sample.Start(BuiltSample(), {L"--host=" + install.Exe(), L"--size=200x100", L"--out=" + png,
                                           Wide(TestServer::Get().Url("/half-red.html"))}));
  ASSERT_EQ(sample.WaitForExit(120000), std::optional<DWORD>(0));
  const std::string path(png.begin(), png.end());
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(200, width);
  EXPECT_EQ(100, height);
  EXPECT_EQ(3, channels) << "an opaque image";
  const auto at = [&](int x, int y) {
    const stbi_uc* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
    return 0xFF000000 | static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  };
  EXPECT_TRUE(NearColour(at(150, 70), 0xFFFF8080, 4)) << std::hex << at(150, 70);  // half red over white
  EXPECT_TRUE(NearColour(at(20, 20), 0xFF000000, 4)) << std::hex << at(20, 20);
  stbi_image_free(pixels);
}

TEST_F(LiveParent, ClosingTheWindowQuitsTheHost) {
  ASSERT_TRUE(WaitForCaption("clicks 0")) << Caption(m_window);
  // The host runs from the install's folder.
  ASSERT_EQ(ProcessesOf(m_install->Exe()), 1);

  // The sample ends after the host: 0 when the host ended after CMD_QUIT.
  PostMessageW(m_window, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_sample.WaitForExit(kLongWait), 0u);
  EXPECT_EQ(ProcessesOf(m_install->Exe()), 0);
}

}  // namespace
