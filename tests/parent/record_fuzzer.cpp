#include "tests/parent/record_fuzzer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace test_parent {
namespace {

constexpr ULONG_PTR kCommands[] = {CMD_LOAD_URL,      CMD_SET_ACCOUNT_COOKIES, CMD_CLEAR_COOKIES, CMD_NOTIFY_MOVE,
                                   CMD_CREATE_BROWSER, CMD_CLOSE_BROWSER,      CMD_INPUT_EVENT,   CMD_MOVE_BROWSER,
                                   CMD_RELOAD,        CMD_SCRIPT_CALLBACK,     CMD_GET_COOKIES};
constexpr size_t kEdgeSizes[] = {0, 1, 3, 4, 40998, 41027, 41028, 41029, 100000};
constexpr size_t kLargestRandomSize = 120000;

// Window messages the input translation takes, and some it does not.
constexpr int32_t kInputMessages[] = {WM_MOUSEMOVE,  WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_RBUTTONDOWN, WM_MBUTTONUP,
                                      WM_MOUSEWHEEL, WM_MOUSELEAVE,  WM_KEYDOWN,     WM_KEYUP,       WM_CHAR,
                                      WM_SYSKEYDOWN, WM_SETFOCUS,    WM_KILLFOCUS,   WM_CANCELMODE,  WM_CAPTURECHANGED,
                                      WM_LBUTTONDBLCLK, WM_PAINT,    WM_DESTROY};

// Bytes that are no UTF-8: lone continuation bytes, cut and overlong
// sequences, surrogates and code points past U+10FFFF encoded as UTF-8.
const char* const kBadUtf8[] = {"\x80", "\xBF\xBF", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF\xFE"};

// UTF-16 units that pair with nothing.
constexpr uint16_t kLoneSurrogates[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF};

}  // namespace

uint64_t RecordFuzzer::Random() {
  // xorshift64*: fast enough to fill 100,000 payloads of tens of kilobytes.
  m_state ^= m_state >> 12;
  m_state ^= m_state << 25;
  m_state ^= m_state >> 27;
  return m_state * 0x2545F4914F6CDD1DULL;
}

// Half of the ids are the catalogue's, so that most records reach a
// command's decoding; the rest are any id up to 200, or any at all.
ULONG_PTR RecordFuzzer::Id() {
  for (;;) {
    const size_t kind = Below(20);
    const ULONG_PTR id = kind < 10   ? kCommands[Below(std::size(kCommands))]
                         : kind < 17 ? Below(201)
                                     : static_cast<ULONG_PTR>(Random());
    if (id != CMD_QUIT) return id;
  }
}

size_t RecordFuzzer::Size() {
  return Below(4) == 0 ? Below(kLargestRandomSize) : kEdgeSizes[Below(std::size(kEdgeSizes))];
}

int32_t RecordFuzzer::EdgeValue() {
  switch (Below(5)) {
    case 0: return 0;
    case 1: return -1;
    case 2: return INT_MIN;
    case 3: return INT_MAX;
    default: return static_cast<int32_t>(Random());
  }
}

std::vector<uint8_t> RecordFuzzer::RandomBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; i += 8) {
    const uint64_t value = Random();
    memcpy(bytes.data() + i, &value, std::min<size_t>(8, count - i));
  }
  return bytes;
}

void RecordFuzzer::FillText(ChannelRecord& record) {
  char* text = record.text;
  const size_t capacity = sizeof(record.text);
  switch (Below(5)) {
    case 0: {  // no terminator anywhere, and the padding byte set
      const std::vector<uint8_t> bytes = RandomBytes(capacity);
      for (size_t i = 0; i < capacity; ++i) text[i] = static_cast<char>(bytes[i] | 1);
      record.padding = 0xFF;
      break;
    }
    case 1:  // invalid UTF-8 among plain characters
      for (size_t used = 0, runs = 1 + Below(200); runs-- > 0;) {
        const char* bad = kBadUtf8[Below(std::size(kBadUtf8))];
        const size_t length = strlen(bad);
        if (used + length + 2 >= capacity) break;
        memcpy(text + used, bad, length);
        used += length;
        text[used++] = static_cast<char>('a' + Below(26));
      }
      break;
    case 2: {  // UTF-16 with lone surrogates, as the cookie commands read it
      const size_t units = 1 + Below(capacity / 2 - 1);
      for (size_t i = 0; i < units; ++i) {
        const uint16_t unit = Below(3) ? kLoneSurrogates[Below(std::size(kLoneSurrogates))]
                                       : static_cast<uint16_t>(0x20 + Below(0x5F));
        memcpy(text + 2 * i, &unit, 2);
      }
      break;
    }
    case 3:  // not Base64, or Base64 of bytes that are no URL
      for (size_t i = 0, length = Below(2000); i < length; ++i) text[i] = "A+/=%$\x01 Zz09"[Below(12)];
      break;
    default: break;  // empty
  }
}

ChannelRecord RecordFuzzer::ShapedRecord() {
  ChannelRecord record{};
  record.code = Below(3) ? kInputMessages[Below(std::size(kInputMessages))] : EdgeValue();
  FillText(record);
  record.param1 = EdgeValue();
  record.param2 = EdgeValue();
  record.browserId = EdgeValue();
  record.x = EdgeValue();
  record.y = EdgeValue();
  record.width = EdgeValue();
  record.height = EdgeValue();
  return record;
}

Command RecordFuzzer::Next() {
  const ULONG_PTR id = Id();
  const size_t size = Size();
  switch (Below(10)) {
    case 0: return NullDataCommand(id, static_cast<DWORD>(size));
    case 1: case 2: case 3: return RawCommand(id, RandomBytes(size));
    default: return RecordCommand(id, ShapedRecord()).Resized(size, static_cast<uint8_t>(Random()));
  }
}

}  // namespace test_parent
