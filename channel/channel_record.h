#pragma once

// The wire format of the parent channel: the one fixed record that every
// WM_COPYDATA between the parent's window and the host's message window
// carries, and the message ids of both directions. The parent application
// is built against this layout, so every offset is checked at compile time.

#include <cstddef>
#include <cstdint>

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

// The message window's private messages (WM_USER + 4097 ...): each in-bound
// command is re-posted as one of these and runs when the loop delivers it.
// 5122, 5123 and 5129 are never posted.
enum ChannelPostedCommand : uint32_t {
  WM_CMD_FIRST = 5121,
  WM_CMD_LOAD_URL = 5121,
  WM_CMD_SET_ACCOUNT_COOKIES = 5124,
  WM_CMD_CLEAR_COOKIES = 5125,
  WM_CMD_NOTIFY_MOVE = 5126,
  WM_CMD_CREATE_BROWSER = 5127,
  WM_CMD_CLOSE_BROWSER = 5128,
  WM_CMD_INPUT_EVENT = 5130,
  WM_CMD_MOVE_BROWSER = 5131,
  WM_CMD_QUIT = 5132,
  WM_CMD_RELOAD = 5133,
  WM_CMD_SCRIPT_CALLBACK = 5134,
  WM_CMD_GET_COOKIES = 5135,
  WM_CMD_LAST = 5135,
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
