#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "channel/channel_record.h"

// The parent's end of the channel: starts BrowserHost.exe under the
// parent's window, learns the host's window from NTF_HELLO and sends it
// commands. Used on the window's thread only.
class HostChannel {
 public:
  HostChannel() = default;
  ~HostChannel();
  HostChannel(const HostChannel&) = delete;
  HostChannel& operator=(const HostChannel&) = delete;

  // Starts `hostExe` with --hPWnd=<window>; false when it cannot start.
  bool Start(const std::wstring& hostExe, HWND window);
  HANDLE Process() const { return m_process; }
  // True once NTF_HELLO named the host's window: commands reach it from then on.
  bool Connected() const { return m_host != nullptr; }

  // The notification a WM_COPYDATA carries; nothing when it is not a whole
  // record. NTF_HELLO is taken note of here.
  std::optional<ULONG_PTR> Receive(LPARAM copyData, ChannelRecord& record);

  void CreateBrowser(int32_t browserId, const RECT& view);
  void MoveBrowser(int32_t browserId, const RECT& view);
  void LoadUrl(int32_t browserId, const std::string& utf8Url);
  // One window message of the parent, unchanged, for the browser.
  void Input(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam);
  void ScriptCallback(int32_t browserId, const std::string& utf8Text);
  void NotifyMove(int32_t browserId);
  void Quit();

  // Waits for the host's end; true when it ended within `timeoutMs`, else
  // it is terminated. Messages keep being taken meanwhile: the host may
  // still send notifications while it ends.
  bool WaitForEnd(DWORD timeoutMs);

 private:
  void Send(uint32_t id, const ChannelRecord& record);

  HWND m_window = nullptr;  // the parent's window, the sender
  HWND m_host = nullptr;    // the host's message window, from NTF_HELLO
  HANDLE m_process = nullptr;
};
