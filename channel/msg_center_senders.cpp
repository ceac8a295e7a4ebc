// The out-bound half of the message center: one sender per notification.
// Each builds its record on the calling thread's stack (no heap for
// out-bound messages) and sends it synchronously.

#include "channel/channel_text.h"
#include "channel/msg_center.h"

namespace {

int32_t HandleValue(HWND hWnd) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(hWnd)); }

}  // namespace

void CMsgCenter::SendRecord(uint32_t id, const ChannelRecord& record) {
  // Dropped, not kept for later, when there is no parent: a send to a window
  // that has gone fails at once, so the window is not looked up before each
  // notification (under Wine a round trip to its server, every frame).
  if (!m_hParentWnd) return;
  COPYDATASTRUCT data{id, sizeof(record), const_cast<ChannelRecord*>(&record)};
  SendMessageW(m_hParentWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

void CMsgCenter::SendText(uint32_t id, int32_t browserId, const wchar_t* text) {
  ChannelRecord record{};
  record.browserId = browserId;
  WriteRecordText(record, text);
  SendRecord(id, record);
}

void CMsgCenter::SendHello() {
  ChannelRecord record{};
  record.param1 = HandleValue(m_hWnd);
  SendRecord(NTF_HELLO, record);
}

void CMsgCenter::NotifyBrowserCreated(int32_t browserId, HWND browserWnd) {
  ChannelRecord record{};
  record.browserId = browserId;
  record.param1 = HandleValue(browserWnd);
  SendRecord(NTF_BROWSER_CREATED, record);
}

void CMsgCenter::NotifyLoadEnd(int32_t browserId, bool succeeded, int32_t statusCode, int32_t errorCode) {
  ChannelRecord record{};
  record.browserId = browserId;
  record.param1 = succeeded ? 1 : 0;
  record.param2 = statusCode;
  record.x = errorCode;
  SendRecord(NTF_LOAD_END, record);
}

void CMsgCenter::NotifyCursorChanged(int32_t browserId, int32_t cursorType) {
  ChannelRecord record{};
  record.browserId = browserId;
  record.param1 = cursorType;
  SendRecord(NTF_CURSOR_CHANGED, record);
}

void CMsgCenter::NotifyScriptCall(int32_t browserId, const wchar_t* text) {
  SendText(NTF_SCRIPT_CALL, browserId, text);
}

void CMsgCenter::NotifyPopupRequested(int32_t browserId, const wchar_t* url) {
  SendText(NTF_POPUP_REQUESTED, browserId, url);
}

void CMsgCenter::NotifyTitleChanged(int32_t browserId, const wchar_t* text) {
  SendText(NTF_TITLE_CHANGED, browserId, text);
}

void CMsgCenter::NotifyReservedText(int32_t browserId, const wchar_t* text) {
  SendText(NTF_RESERVED_TEXT, browserId, text);
}

void CMsgCenter::NotifyCookies(int32_t requestId, const wchar_t* text) { SendText(NTF_COOKIES, requestId, text); }

void CMsgCenter::NotifyFramePainted(int32_t browserId) {
  ChannelRecord record{};
  record.browserId = browserId;
  SendRecord(NTF_FRAME_PAINTED, record);
}
