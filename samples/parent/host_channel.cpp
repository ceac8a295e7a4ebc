/*
 * Launches the host, passing it the window handle on the command line, and then exchanges
 * fixed-size records with it. Receive copies a record out and stores the host's window when the
 * hello arrives; the command methods fill a zeroed record and hand it to Send. Until that hello,
 * Send drops commands silently, so callers must wait for it. A shutdown is Quit followed by
 * WaitForEnd.
 */
#include "host_channel.h"

#include <wincrypt.h>

#include <cstring>
#include <memory>

namespace {

// Records are 41 KB: kept off the stack, zero-filled.
std::unique_ptr<ChannelRecord> NewRecord(int32_t browserId) {
  auto record = std::make_unique<ChannelRecord>();
  record->browserId = browserId;
  return record;
}

// The record carries a position and a size, not two corners: a view of left 260, top 40, right
// 1060, bottom 640 becomes 260, 40, 800, 600.
void SetRect(ChannelRecord& record, const RECT& view) {
  record.x = view.left;
  record.y = view.top;
  record.width = view.right - view.left;
  record.height = view.bottom - view.top;
}

// Longer text is cut at max bytes. max must be less than sizeof(record.text), as the terminator is
// written at text[max].
void SetText(ChannelRecord& record, const std::string& text, size_t max) {
  strncpy(record.text, text.c_str(), max);
  record.text[max] = '\0';
}

}  // namespace

std::string Base64(const void* data, size_t size) {
  DWORD length = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  const auto* bytes = static_cast<const BYTE*>(data);
  // With no buffer the call gives the length including the terminator; the second call sets it to
  // the length without. Three input bytes give 5, then 4, and the resize drops the spare
  // character.
  CryptBinaryToStringA(bytes, static_cast<DWORD>(size), flags, nullptr, &length);
  std::string text(length, '\0');
  CryptBinaryToStringA(bytes, static_cast<DWORD>(size), flags, text.data(), &length);
  text.resize(length);
  return text;
}

HostChannel::~HostChannel() {
  if (m_process) CloseHandle(m_process);
}

bool HostChannel::Start(const std::wstring& hostExe, HWND window) {
  m_window = window;
  // Window handles have 32 significant bits even in a 64-bit process, so the cast loses nothing,
  // and being unsigned the number never prints with a minus sign.
  std::wstring commandLine =
      L"\"" + hostExe + L"\" --hPWnd=" + std::to_wstring(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to its command line, hence the modifiable buffer.
  if (!CreateProcessW(hostExe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  // Only the process handle is kept, for Process and WaitForEnd; the destructor closes it.
  CloseHandle(process.hThread);
  m_process = process.hProcess;
  return true;
}

std::optional<ULONG_PTR> HostChannel::Receive(LPARAM copyData, ChannelRecord& record) {
  // The host sends whole records; anything shorter is not ours.
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
  if (data->cbData != sizeof(ChannelRecord)) return std::nullopt;
  // The sender's data is valid only while WM_COPYDATA is being handled, so the caller gets its own
  // copy.
  memcpy(&record, data->lpData, sizeof(ChannelRecord));
  if (data->dwData == NTF_HELLO) m_host = reinterpret_cast<HWND>(static_cast<intptr_t>(record.param1));
  return data->dwData;
}

// The text stays empty although the command could carry a URL: LiveWindow loads it with LoadUrl
// once NTF_BROWSER_CREATED has come.
void HostChannel::CreateBrowser(int32_t browserId, const RECT& view) {
  auto record = NewRecord(browserId);
  record->param1 = static_cast<int32_t>(reinterpret_cast<intptr_t>(m_window));
  record->param2 = 1;  // windowless
  SetRect(*record, view);
  Send(CMD_CREATE_BROWSER, *record);
}

void HostChannel::MoveBrowser(int32_t browserId, const RECT& view) {
  auto record = NewRecord(browserId);
  SetRect(*record, view);
  Send(CMD_MOVE_BROWSER, *record);
}

void HostChannel::LoadUrl(int32_t browserId, const std::string& utf8Url) {
  auto record = NewRecord(browserId);
  // Base64 turns 3 bytes into 4 characters, so a URL of up to 30744 bytes fits whole into the
  // 40994 available.
  SetText(*record, Base64(utf8Url.data(), utf8Url.size()), kRecordTextMax);
  Send(CMD_LOAD_URL, *record);
}

void HostChannel::Input(int32_t browserId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto record = NewRecord(browserId);
  record->code = static_cast<int32_t>(message);
  // The wire has 32 bits for each parameter, enough for a mouse message's two packed 16-bit
  // coordinates.
  record->param1 = static_cast<int32_t>(wParam);
  record->param2 = static_cast<int32_t>(lParam);
  Send(CMD_INPUT_EVENT, *record);
}

void HostChannel::ScriptCallback(int32_t browserId, const std::string& utf8Text) {
  auto record = NewRecord(browserId);
  SetText(*record, utf8Text, kScriptCallbackBuffer - 1);
  Send(CMD_SCRIPT_CALLBACK, *record);
}

void HostChannel::NotifyMove(int32_t browserId) { Send(CMD_NOTIFY_MOVE, *NewRecord(browserId)); }

void HostChannel::Quit() { Send(CMD_QUIT, *NewRecord(0)); }

bool HostChannel::WaitForEnd(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512
  // ms. The loop condition also keeps timeoutMs - waited from going below zero.
  for (DWORD waited = 0; waited < timeoutMs; waited = GetTickCount() - start) {
    if (MsgWaitForMultipleObjects(1, &m_process, FALSE, timeoutMs - waited, QS_ALLINPUT) == WAIT_OBJECT_0) return true;
    // The host's WM_COPYDATA is a sent message, which PeekMessageW delivers to the window
    // procedure itself; without this loop the host could block in its send and never end.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  TerminateProcess(m_process, 1);
  return false;
}

void HostChannel::Send(uint32_t id, const ChannelRecord& record) {
  if (!m_host) return;
  COPYDATASTRUCT data{};
  data.dwData = id;
  data.cbData = sizeof(record);
  data.lpData = const_cast<ChannelRecord*>(&record);
  // SendMessageW returns only after the host has handled the message, so the caller may free the
  // record right afterwards.
  SendMessageW(m_host, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window), reinterpret_cast<LPARAM>(&data));
}
