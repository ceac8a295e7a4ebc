/*
 * Builds commands in steps: MakeRecord puts the id and text into a zeroed ChannelRecord, a builder
 * in `cmd` sets the further fields its command uses, and RecordCommand copies the whole record
 * into the payload. SetAccountCookies goes straight to RawCommand instead. Payloads own their
 * bytes, so a builder's arguments need not outlive the call.
 */
#include "tests/parent/commands.h"

#include <algorithm>
#include <cstring>

namespace test_parent {

// From a 10-byte payload, Resized(4) keeps bytes 0 to 3 and Resized(12, 0xFF) appends two 0xFF
// bytes; this command stays unchanged.
Command Command::Resized(size_t bytes, uint8_t fill) const {
  Command resized = *this;
  resized.payload.resize(bytes, fill);
  return resized;
}

Command RecordCommand(ULONG_PTR id, const ChannelRecord& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  return RawCommand(id, std::vector<uint8_t>(bytes, bytes + sizeof(record)));
}

Command RawCommand(ULONG_PTR id, std::vector<uint8_t> bytes) {
  Command command;
  command.id = id;
  command.payload = std::move(bytes);
  return command;
}

Command NullDataCommand(ULONG_PTR id, DWORD cbData) {
  Command command;
  command.id = id;
  command.nullData = true;
  command.nullDataSize = cbData;
  return command;
}

ChannelRecord MakeRecord(int32_t browserId, const std::string& text) {
  ChannelRecord record{};
  record.browserId = browserId;
  // No terminator is copied; for shorter text the zeroed record supplies it. The cut counts bytes,
  // so it can split a multi-byte UTF-8 character.
  memcpy(record.text, text.data(), std::min(text.size(), kRecordTextMax));
  return record;
}

namespace cmd {

Command Quit() { return RecordCommand(CMD_QUIT, MakeRecord()); }

// The URL travels as Base64 here, while CreateBrowser and GetCookies put theirs in the text field
// as plain UTF-8.
Command LoadUrl(int32_t browserId, const std::string& utf8Url) { return LoadUrlText(browserId, Base64(utf8Url)); }

Command LoadUrlText(int32_t browserId, const std::string& base64Text) {
  return RecordCommand(CMD_LOAD_URL, MakeRecord(browserId, base64Text));
}

Command SetAccountCookies(const std::wstring& cookies) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(cookies.c_str());
  // The + 1 takes in the terminator: L"ab" gives (2 + 1) * 2 = 6 bytes.
  return RawCommand(CMD_SET_ACCOUNT_COOKIES,
                    std::vector<uint8_t>(bytes, bytes + (cookies.size() + 1) * sizeof(wchar_t)));
}

Command ClearCookies(const std::wstring& text) {
  ChannelRecord record{};
  // Empty text copies just its two-byte terminator; long text is cut so that the field's last byte
  // stays 0.
  memcpy(record.text, text.c_str(), std::min((text.size() + 1) * sizeof(wchar_t), sizeof(record.text) - 1));
  return RecordCommand(CMD_CLEAR_COOKIES, record);
}

Command NotifyMove(int32_t browserId) { return RecordCommand(CMD_NOTIFY_MOVE, MakeRecord(browserId)); }

Command CreateBrowser(int32_t browserId, HWND parent, const std::string& utf8Url, int32_t x, int32_t y,
                      int32_t width, int32_t height, bool windowless) {
  ChannelRecord record = MakeRecord(browserId, utf8Url);
  // Window handles have only 32 significant bits, so the narrowing loses nothing, even in a 64-bit
  // process.
  record.param1 = static_cast<int32_t>(reinterpret_cast<intptr_t>(parent));
  record.param2 = windowless ? 1 : 0;
  record.x = x;
  record.y = y;
  record.width = width;
  record.height = height;
  return RecordCommand(CMD_CREATE_BROWSER, record);
}

Command CloseBrowser(int32_t browserId) { return RecordCommand(CMD_CLOSE_BROWSER, MakeRecord(browserId)); }

Command InputEvent(int32_t browserId, UINT message, int32_t wParam, int32_t lParam) {
  ChannelRecord record = MakeRecord(browserId);
  record.code = static_cast<int32_t>(message);
  record.param1 = wParam;
  record.param2 = lParam;
  return RecordCommand(CMD_INPUT_EVENT, record);
}

Command MoveBrowser(int32_t browserId, int32_t x, int32_t y, int32_t width, int32_t height) {
  ChannelRecord record = MakeRecord(browserId);
  record.x = x;
  record.y = y;
  record.width = width;
  record.height = height;
  return RecordCommand(CMD_MOVE_BROWSER, record);
}

Command Reload(int32_t browserId, bool ignoreCache) {
  ChannelRecord record = MakeRecord(browserId);
  record.param2 = ignoreCache ? 1 : 0;
  return RecordCommand(CMD_RELOAD, record);
}

Command ScriptCallback(int32_t browserId, const std::string& utf8Text) {
  return RecordCommand(CMD_SCRIPT_CALLBACK, MakeRecord(browserId, utf8Text));
}

Command GetCookies(int32_t requestId, const std::string& utf8Url) {
  // The request id travels in the record's browserId field.
  return RecordCommand(CMD_GET_COOKIES, MakeRecord(requestId, utf8Url));
}

}  // namespace cmd

}  // namespace test_parent
