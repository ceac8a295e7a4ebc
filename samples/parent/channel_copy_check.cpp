// The parent's copy of the wire format (host_channel.h) is the host's
// (channel/channel_record.h): checked when the sample builds, so that the
// copy a parent takes cannot drift from the host it talks to. Nothing here
// runs.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "channel/channel_record.h"

namespace parent_copy {
#include "samples/parent/host_channel.h"
}  // namespace parent_copy

namespace {

using Copy = parent_copy::ChannelRecord;

// Unqualified names here are the host's, from channel/channel_record.h. The sizes must agree
// because HostChannel::Receive drops any message whose cbData is not sizeof(ChannelRecord), so
// records of another size would be lost whole.
static_assert(sizeof(Copy) == sizeof(ChannelRecord));
// The size alone proves little: with param1 and param2 swapped in one copy it would still be
// 41028, yet each side would read the other field's value. So each field's offset is compared as
// well.
static_assert(offsetof(Copy, code) == offsetof(ChannelRecord, code));
static_assert(offsetof(Copy, text) == offsetof(ChannelRecord, text));
static_assert(sizeof(Copy::text) == sizeof(ChannelRecord::text));
// The text starts at byte 4 and takes 40995 bytes, so padding sits at 40999 and brings param1 to
// the four-byte boundary at 41000.
static_assert(offsetof(Copy, padding) == offsetof(ChannelRecord, padding));
static_assert(offsetof(Copy, param1) == offsetof(ChannelRecord, param1));
static_assert(offsetof(Copy, param2) == offsetof(ChannelRecord, param2));
static_assert(offsetof(Copy, browserId) == offsetof(ChannelRecord, browserId));
static_assert(offsetof(Copy, x) == offsetof(ChannelRecord, x));
static_assert(offsetof(Copy, y) == offsetof(ChannelRecord, y));
static_assert(offsetof(Copy, width) == offsetof(ChannelRecord, width));
static_assert(offsetof(Copy, height) == offsetof(ChannelRecord, height));

// These constants lie outside the struct, so the layout checks above would not notice a change in
// them. The two text limits differ: a record holds 40994 bytes before the terminator, a script
// callback 40959.
static_assert(parent_copy::kRecordTextMax == kRecordTextMax);
static_assert(parent_copy::kScriptCallbackBuffer == kScriptCallbackBuffer);
// This one is a posted window message and not a record, so its number is all that LiveWindow has
// to recognise it by.
static_assert(parent_copy::kFramePaintedMessage == kFramePaintedMessage);
static_assert(parent_copy::kFramePaintedLParam == kFramePaintedLParam);
static_assert(parent_copy::kPixelMemoryBytes == kPixelMemoryBytes);
// Comparing the two arrays directly would compare their addresses; as string views they are
// compared character by character, still at compile time.
static_assert(std::wstring_view(parent_copy::kPixelMemoryPrefix) == std::wstring_view(kPixelMemoryPrefix));

// The copy's enumeration is a type of its own inside parent_copy, so it is cast to its underlying
// integer and the plain numbers are compared. The list is kept by hand: a new command is checked
// only once it has its own line here.
static_assert(static_cast<uint32_t>(parent_copy::CMD_QUIT) == CMD_QUIT);
static_assert(static_cast<uint32_t>(parent_copy::CMD_LOAD_URL) == CMD_LOAD_URL);
static_assert(static_cast<uint32_t>(parent_copy::CMD_SET_ACCOUNT_COOKIES) == CMD_SET_ACCOUNT_COOKIES);
static_assert(static_cast<uint32_t>(parent_copy::CMD_CLEAR_COOKIES) == CMD_CLEAR_COOKIES);
static_assert(static_cast<uint32_t>(parent_copy::CMD_NOTIFY_MOVE) == CMD_NOTIFY_MOVE);
static_assert(static_cast<uint32_t>(parent_copy::CMD_CREATE_BROWSER) == CMD_CREATE_BROWSER);
static_assert(static_cast<uint32_t>(parent_copy::CMD_CLOSE_BROWSER) == CMD_CLOSE_BROWSER);
static_assert(static_cast<uint32_t>(parent_copy::CMD_INPUT_EVENT) == CMD_INPUT_EVENT);
static_assert(static_cast<uint32_t>(parent_copy::CMD_MOVE_BROWSER) == CMD_MOVE_BROWSER);
static_assert(static_cast<uint32_t>(parent_copy::CMD_RELOAD) == CMD_RELOAD);
static_assert(static_cast<uint32_t>(parent_copy::CMD_SCRIPT_CALLBACK) == CMD_SCRIPT_CALLBACK);
static_assert(static_cast<uint32_t>(parent_copy::CMD_GET_COOKIES) == CMD_GET_COOKIES);

// Notifications need the same care: LiveWindow::OnNotification has no default case, so an id with
// a differing number would be printed and then do nothing.
static_assert(static_cast<uint32_t>(parent_copy::NTF_BROWSER_CREATED) == NTF_BROWSER_CREATED);
static_assert(static_cast<uint32_t>(parent_copy::NTF_HELLO) == NTF_HELLO);
static_assert(static_cast<uint32_t>(parent_copy::NTF_LOAD_END) == NTF_LOAD_END);
static_assert(static_cast<uint32_t>(parent_copy::NTF_SCRIPT_CALL) == NTF_SCRIPT_CALL);
static_assert(static_cast<uint32_t>(parent_copy::NTF_CURSOR_CHANGED) == NTF_CURSOR_CHANGED);
static_assert(static_cast<uint32_t>(parent_copy::NTF_POPUP_REQUESTED) == NTF_POPUP_REQUESTED);
static_assert(static_cast<uint32_t>(parent_copy::NTF_TITLE_CHANGED) == NTF_TITLE_CHANGED);
static_assert(static_cast<uint32_t>(parent_copy::NTF_RESERVED_TEXT) == NTF_RESERVED_TEXT);
static_assert(static_cast<uint32_t>(parent_copy::NTF_COOKIES) == NTF_COOKIES);
static_assert(static_cast<uint32_t>(parent_copy::NTF_FRAME_PAINTED) == NTF_FRAME_PAINTED);

}  // namespace
