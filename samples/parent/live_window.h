#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "samples/parent/bridge_pane.h"
#include "samples/parent/browser_view.h"
#include "samples/parent/host_channel.h"
#include "samples/parent/input_forwarder.h"
#include "samples/parent/options.h"

// The parent as a person uses it: a window that shows its browsers' frames
// as they come, forwards its input to them, follows its own size, shows
// the page's cursor and title, loads what is typed into its address bar,
// opens a second browser beside the first and lists the pages' script
// calls with a box to answer them. The address bar shows the URL the
// window last loaded in the browser it drives (its label names which). Closing it quits the host. Everything
// here runs on the thread that made the window.
class LiveWindow {
 public:
  LiveWindow(const Options& options, std::string firstUrl);
  // Runs until the window is closed and the host has ended. The exit code:
  // 0 when the host ended after CMD_QUIT, 1 when it ended on its own or had
  // to be stopped, 2 when no window could be made (no display).
  int Run();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool Create();
  void CreateControls();
  void OnNotification(ULONG_PTR id, const ChannelRecord& record);
  // Runs `command` once the host's WM_COPYDATA has returned.
  void Later(std::function<void()> command);
  void OpenBrowser(const std::string& url);
  void Load(BrowserView& view, const std::string& url);
  void Layout();
  void Paint();
  bool SetPageCursor();
  void ShowTitle();
  // The active browser's number and URL, beside and in the address bar.
  void ShowDriven();
  void LoadTypedAddress();
  void SendAnswer();
  void Close();
  BrowserView* ViewOf(int32_t browserId) const;

  const Options m_options;
  const std::string m_firstUrl;
  HWND m_window = nullptr;
  HWND m_address = nullptr;
  HWND m_driven = nullptr;  // the label that names the browser the bar drives
  HWND m_secondBrowser = nullptr;  // the button
  BridgePane m_pane;
  HostChannel m_channel;
  InputForwarder::Views m_views;
  InputForwarder m_input{m_channel, m_views};
  std::vector<std::string> m_urls;  // each browser's first page, loaded once it exists
  std::deque<std::function<void()>> m_later;
  bool m_quitSent = false;
};
