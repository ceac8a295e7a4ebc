#pragma once

// A parent application's end of the channel to BrowserHost.exe, whole in
// this header and host_channel.cpp: a parent copies both into its own
// source. It starts the host under the parent's window, learns the host's
// window from NTF_HELLO, sends it commands and reads its notifications.
//
// The wire format: every WM_COPYDATA between the two windows carries one
// fixed record; COPYDATASTRUCT.dwData is the command or notification id.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// 41028 bytes, little-endian, no header or version field. The host zero-fills
// every record it sends before setting the fields that the message uses.
struct ChannelRecord {
  int32_t code;             // window-message number of a forwarded input message
  char text[40995];         // NUL-terminated narrow text
  uint8_t padding;          // always 0; spelled out so that it is never left unset
  int32_t param1;
  int32_t param2;
  int32_t browserId;        // or the request id of CMD_GET_COOKIES / NTF_COOKIES
  int32_t x;                // rectangle left (NTF_LOAD_END: the last load error code)
  int32_t y;
  int32_t width;
  int32_t height;
};

static_assert(offsetof(ChannelRecord, code) == 0);
static_assert(offsetof(ChannelRecord, text) == 4);
static_assert(sizeof(ChannelRecord::text) == 40995);
static_assert(offsetof(ChannelRecord, padding) == 40999);
static_assert(offsetof(ChannelRecord, param1) == 41000);
static_assert(offsetof(ChannelRecord, param2) == 41004);
static_assert(offsetof(ChannelRecord, browserId) == 41008);
static_assert(offsetof(ChannelRecord, x) == 41012);
static_assert(offsetof(ChannelRecord, y) == 41016);
static_assert(offsetof(ChannelRecord, width) == 41020);
static_assert(offsetof(ChannelRecord, height) == 41024);
static_assert(sizeof(ChannelRecord) == 41028);

// Text copied into `text`: at most this many bytes before the terminator.
inline constexpr size_t kRecordTextMax = sizeof(ChannelRecord::text) - 1;
// The script callback's text is read into a 40960-byte buffer, terminator
// included.
inline constexpr size_t kScriptCallbackBuffer = 40960;

// In-bound commands (parent to host): COPYDATASTRUCT.dwData.
enum ChannelCommand : uint32_t {
  CMD_QUIT = 109,
  CMD_LOAD_URL = 110,               // browserId, text = URL in Base64
  CMD_SET_ACCOUNT_COOKIES = 117,    // not a record: UTF-16 cookie string at byte 0
  CMD_CLEAR_COOKIES = 118,          // not a record: UTF-16 string at byte 4
  CMD_NOTIFY_MOVE = 119,            // browserId
  CMD_CREATE_BROWSER = 120,         // browserId, param1 = parent window, param2 = windowless, text = URL,
                                    // x y width height
  CMD_CLOSE_BROWSER = 121,          // browserId
  CMD_INPUT_EVENT = 123,            // browserId, code = message, param1 = wParam, param2 = lParam
  CMD_MOVE_BROWSER = 124,           // browserId, x y width height
  CMD_RELOAD = 125,                 // browserId, param2 = ignore cache
  CMD_SCRIPT_CALLBACK = 126,        // browserId, text
  CMD_GET_COOKIES = 139,            // browserId = request id, text = URL
};

// Out-bound notifications (host to parent), each a full record.
enum ChannelNotification : uint32_t {
  NTF_BROWSER_CREATED = 107,   // browserId, param1 = the browser's host window
  NTF_HELLO = 108,             // param1 = the host's message window
  NTF_LOAD_END = 115,          // browserId, param1 = succeeded 0/1, param2 = HTTP status, x = error code
  NTF_SCRIPT_CALL = 127,       // browserId, text
  NTF_CURSOR_CHANGED = 128,    // browserId, param1 = cursor type
  NTF_POPUP_REQUESTED = 131,   // browserId, text = URL
  NTF_TITLE_CHANGED = 134,     // browserId, text = title or first favicon URL
  NTF_RESERVED_TEXT = 135,     // browserId, text; nothing raises it yet
  NTF_COOKIES = 140,           // browserId = request id, text = "name=value;" per cookie
  NTF_FRAME_PAINTED = 141,     // browserId
};

// Posted to the parent window after each NTF_FRAME_PAINTED of a browser.
inline constexpr uint32_t kFramePaintedMessage = 0xF700;
inline constexpr intptr_t kFramePaintedLParam = 100;

// The shared pixel memory of a browser is the file mapping named with this
// prefix and the browser id ("CEF_BROWSER_FILEMAPIING_7"), created by the
// parent with at least kPixelMemoryBytes.
inline constexpr wchar_t kPixelMemoryPrefix[] = L"CEF_BROWSER_FILEMAPIING_";
inline constexpr size_t kPixelMemoryBytes = 40960000;

// Base64 without line breaks: CMD_LOAD_URL's URL.
std::string Base64(const void* data, size_t size);

// The channel itself. Used on the parent window's thread only.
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
