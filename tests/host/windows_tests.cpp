// What the host shows in windows of their own: windowed browsers inside
// the parent's window (another process's), and the developer tools.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/screen_capture.h"
#include "support/wait_until.h"
#include "support/test_server.h"
#include "support/unix_shell.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::ScreenCapture;
using testing_support::TestServer;
using testing_support::WaitUntil;

namespace {

constexpr DWORD kWaitMs = 20000;

class Windowed : public SharedHost {
 protected:
  static void SetUpTestSuite() {
    SharedHost::SetUpTestSuite();
    host_->Parent().Show();
  }
  // CMD_CREATE_BROWSER with the windowless flag 0: the browser's window
  // from NTF_BROWSER_CREATED.
  HWND CreateWindowed(int32_t id, int x, int y, int width, int height) {
    host_->Parent().Send(cmd::CreateBrowser(id, host_->Parent().Window(), "", x, y, width, height, false));
    auto created = host_->Parent().WaitFor(NTF_BROWSER_CREATED, 30000, ForBrowser(id));
    return created ? reinterpret_cast<HWND>(static_cast<intptr_t>(created->Record().param1)) : nullptr;
  }
  // The browser window's place in the parent's client area.
  static RECT PlaceOf(HWND window, HWND parent) {
    RECT place{};
    GetWindowRect(window, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
  }
};

// Wine shows no pixels that a process paints into a child window of
// another process's window (it has no surface for such windows), so the
// page's pixels in a windowed browser are looked at by the engine layer's
// own tests, with a parent in the same process.
TEST_F(Windowed, AWindowedBrowserIsAChildWindowOfTheParentAtItsRectangle) {
  const HWND parent = host_->Parent().Window();
  const HWND window = CreateWindowed(71, 40, 50, 300, 200);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(parent, GetParent(window));
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  EXPECT_EQ(host_->Parent().Program().Id(), process);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(window));
  const RECT place = PlaceOf(window, parent);
  EXPECT_EQ(40, place.left);
  EXPECT_EQ(50, place.top);
  EXPECT_EQ(340, place.right);
  EXPECT_EQ(250, place.bottom);
  ASSERT_TRUE(host_->Load(71, TestServer::Get().Url("/windowed.html")));
  // A click posted to the page's window presses the page's right half.
  const HWND view = GetWindow(window, GW_CHILD);
  PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(225, 100));
  PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(225, 100));
  EXPECT_TRUE(host_->WaitForTitle(71, "clicked 1"));
  // So does a real click of the mouse there.
  POINT screen{40 + 225, 50 + 100};
  ClientToScreen(parent, &screen);
  SetCursorPos(screen.x, screen.y);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, click, sizeof(INPUT));
  EXPECT_TRUE(host_->WaitForTitle(71, "clicked 2"));
}

TEST_F(Windowed, MovingTheBrowserMovesItsWindowAndThePageReflows) {
  const HWND window = CreateWindowed(72, 0, 0, 200, 100);
  ASSERT_TRUE(IsWindow(window));
  ASSERT_TRUE(host_->Load(72, TestServer::Get().Url("/windowed.html")));
  host_->Parent().Send(cmd::MoveBrowser(72, 100, 120, 400, 240));
  EXPECT_TRUE(host_->WaitForTitle(72, "size 400x240"));
  const RECT place = PlaceOf(window, host_->Parent().Window());
  EXPECT_EQ(100, place.left);
  EXPECT_EQ(120, place.top);
  EXPECT_EQ(500, place.right);
  EXPECT_EQ(360, place.bottom);
}

TEST_F(Windowed, ClosingTheBrowserDestroysItsWindow) {
  const HWND window = CreateWindowed(73, 0, 0, 200, 100);
  ASSERT_TRUE(IsWindow(window));
  host_->Parent().Send(cmd::CloseBrowser(73));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }, kWaitMs));
}

// The developer tools need the full browser: only it has their front end.
constexpr char kFullBrowserIni[] = "[Engine]\r\nKind=browser\r\n";

TEST(DevTools, F12OpensTheDeveloperToolsOwnedByTheParentsWindow) {
  HostInstall install(kFullBrowserIni);
  HostSession host(install);
  ASSERT_TRUE(host.Started());
  host.Parent().Show();
  ASSERT_TRUE(host.CreateBrowser(74, 0, 0, 400, 300));
  ASSERT_TRUE(host.Load(74, TestServer::Get().Url("/inspect.html")));
  host.Input(74, WM_KEYDOWN, VK_F12, 0x00580001);
  EXPECT_TRUE(WaitUntil([&] { return host.DevToolsWindows().size() == 1; }, kWaitMs));
  // They report under the browser's id, as the tab's client does.
  EXPECT_TRUE(host.WaitForTitle(74, "DevTools - " + TestServer::Get().Url("/inspect.html").substr(7), 30000));
  host.Parent().Send(cmd::CloseBrowser(74));
  EXPECT_TRUE(WaitUntil([&] { return host.DevToolsWindows().empty(); }, kWaitMs));
}

// With the headless shell (the default engine) neither the switch nor F12
// opens anything: engine.log says why, and the browser goes on.
TEST(DevTools, WithTheHeadlessShellNothingOpensAndTheEngineLogSaysWhy) {
  HostInstall install("[Engine]\r\nKind=headless-shell\r\n");
  HostSession host(install, {L"--ShowDevTool=1"});
  ASSERT_TRUE(host.Started());
  host.Parent().Show();
  ASSERT_TRUE(host.CreateBrowser(76, 0, 0, 400, 300));
  ASSERT_TRUE(host.Load(76, TestServer::Get().Url("/inspect.html")));
  host.Input(76, WM_KEYDOWN, VK_F12, 0x00580001);
  const std::string line = "] ShowDevTools: the engine is a headless shell, which has no developer tools' front end";
  const auto times = [&] {
    const std::string log = install.EngineLogText();
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  };
  EXPECT_TRUE(WaitUntil([&] { return times() == 2; }, kWaitMs)) << install.EngineLogText();
  EXPECT_TRUE(host.DevToolsWindows().empty());
  host.Parent().Send(cmd::LoadUrl(76, TestServer::Get().Url("/titles.html")));
  EXPECT_TRUE(host.WaitForTitle(76, "first title"));
}

// --ShowDevTool=1: every browser opens its tools, the front end lists the
// page's elements, and no TCP port is opened for them at any moment.
TEST(DevTools, TheSwitchOpensTheFrontEndOnThePageWithoutAnyPort) {
  HostInstall install(kFullBrowserIni);
  HostSession host(install, {L"--ShowDevTool=1"});
  ASSERT_TRUE(host.Started());
  host.Parent().Show();
  std::vector<int> ports;
  bool portsRead = true;
  auto readPorts = [&] {
    const auto listening = testing_support::ListeningPortsOfEngine(install.CacheDir());
    portsRead = portsRead && listening.has_value();
    if (listening) ports.insert(ports.end(), listening->begin(), listening->end());
  };
  ASSERT_NE(testing_support::WaitForEngineProcess(install.CacheDir()), 0);
  readPorts();
  ASSERT_TRUE(host.CreateBrowser(75, 0, 0, 400, 300));
  ASSERT_TRUE(host.Load(75, TestServer::Get().Url("/inspect.html")));
  std::vector<HWND> tools;
  EXPECT_TRUE(WaitUntil([&] {
    readPorts();
    tools = host.DevToolsWindows();
    return tools.size() == 1;
  }, kWaitMs));
  ASSERT_EQ(1u, tools.size());
  EXPECT_TRUE(host.WaitForTitle(75, "DevTools - " + TestServer::Get().Url("/inspect.html").substr(7), 30000));
  // A screenshot of the tools: the Elements panel's lines of the page's
  // markup (text in many shades) where a blank front end has one colour.
  EXPECT_TRUE(WaitUntil([&] {
    readPorts();
    return ScreenCapture::Of(tools[0]).ColorsIn(0, 30, 500, 120) > 20;
  }, 30000));
  readPorts();
  EXPECT_TRUE(portsRead) << "the engine's sockets could not be read";
  EXPECT_TRUE(ports.empty()) << "a port was open: " << ports.front();
  host.Parent().Send(cmd::CloseBrowser(75));
  EXPECT_TRUE(WaitUntil([&] { return host.DevToolsWindows().empty(); }, kWaitMs));
}

}  // namespace
