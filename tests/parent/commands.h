#pragma once

// Commands as the parent application sends them to the host's message
// window, well-formed (the builders in `cmd`) or deliberately not.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "channel/channel_record.h"
#include "support/base64_text.h"

namespace test_parent {

struct Command {
  ULONG_PTR id = 0;              // dwData
  std::vector<uint8_t> payload;  // what lpData points at; cbData is its size
  bool nullData = false;         // send lpData = null, with cbData = `nullDataSize`
  DWORD nullDataSize = 0;

  // The same command with only its first `bytes` bytes, or filled up to
  // `bytes` with `fill`.
  Command Resized(size_t bytes, uint8_t fill = 0) const;
};

// A full 41028-byte record.
Command RecordCommand(ULONG_PTR id, const ChannelRecord& record);
// Exactly these bytes, whatever the id expects.
Command RawCommand(ULONG_PTR id, std::vector<uint8_t> bytes);
// lpData null, claiming `cbData` bytes.
Command NullDataCommand(ULONG_PTR id, DWORD cbData);

// A record with all fields 0 but `browserId` and `text` (UTF-8, cut to the
// field's 40994 bytes).
ChannelRecord MakeRecord(int32_t browserId = 0, const std::string& text = {});
// Bytes as Base64, as CMD_LOAD_URL carries a URL.
using testing_support::Base64;

// The catalogue's commands, well-formed.
namespace cmd {

Command Quit();
Command LoadUrl(int32_t browserId, const std::string& utf8Url);
// Like LoadUrl, with the text field as given (for malformed Base64).
Command LoadUrlText(int32_t browserId, const std::string& base64Text);
// The UTF-16 cookie string and its terminator; the payload is no record.
Command SetAccountCookies(const std::wstring& cookies);
// A record whose text field holds UTF-16 `text`.
Command ClearCookies(const std::wstring& text = {});
Command NotifyMove(int32_t browserId);
Command CreateBrowser(int32_t browserId, HWND parent, const std::string& utf8Url, int32_t x, int32_t y,
                      int32_t width, int32_t height, bool windowless = true);
Command CloseBrowser(int32_t browserId);
Command InputEvent(int32_t browserId, UINT message, int32_t wParam, int32_t lParam);
Command MoveBrowser(int32_t browserId, int32_t x, int32_t y, int32_t width, int32_t height);
Command Reload(int32_t browserId, bool ignoreCache);
Command ScriptCallback(int32_t browserId, const std::string& utf8Text);
Command GetCookies(int32_t requestId, const std::string& utf8Url);

}  // namespace cmd

}  // namespace test_parent
