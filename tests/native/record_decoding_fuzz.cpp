// Fuzzes the decoding of one in-bound payload (InboundPayload), the copy of
// each command out of it (QueuedCommand) and the split of the account
// cookie string, natively, where the sanitizers see
// every read: the payload is an exact heap copy of the input, so a read
// one byte past what the parent sent faults. Each read must also agree
// with a plain reading of the payload zero-extended to well past a record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "channel/account_cookies.h"
#include "channel/inbound_payload.h"
#include "channel/queued_command.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "decoding fault: %s\n", what);
  abort();
}

// The payload read as the channel defines it: bytes past it are 0.
class Reference {
 public:
  Reference(const uint8_t* data, size_t size) : bytes_(data, data + size) {
    bytes_.resize(size + 2 * sizeof(ChannelRecord), 0);
  }
  int32_t Int32At(size_t offset) const {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes_[offset + i]} << (8 * i);
    return static_cast<int32_t>(value);
  }
  // The text at `offset`: up to its NUL, at most `most` bytes.
  std::string TextAt(size_t offset, size_t most) const {
    std::string text;
    while (text.size() < most && bytes_[offset + text.size()]) text += static_cast<char>(bytes_[offset + text.size()]);
    return text;
  }
  // The UTF-16 units from `offset` up to the first 0 unit.
  std::u16string UnitsAt(size_t offset) const {
    std::u16string units;
    for (size_t at = offset; at + 1 < bytes_.size(); at += 2) {
      const char16_t unit = static_cast<char16_t>(bytes_[at] | bytes_[at + 1] << 8);
      if (!unit) break;
      units += unit;
    }
    return units;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Each command keeps exactly the fields it reads, its text cut at its
// bound, and costs what was foreseen before the copy.
void CheckCommandCopies(const InboundPayload& payload, const Reference& reference) {
  const size_t text = offsetof(ChannelRecord, text);
  for (uint32_t id : {CMD_QUIT, CMD_LOAD_URL, CMD_SET_ACCOUNT_COOKIES, CMD_CLEAR_COOKIES, CMD_NOTIFY_MOVE,
                      CMD_CREATE_BROWSER, CMD_CLOSE_BROWSER, CMD_INPUT_EVENT, CMD_MOVE_BROWSER, CMD_RELOAD,
                      CMD_SCRIPT_CALLBACK, CMD_GET_COOKIES}) {
    const QueuedCommand c = CopyCommand(id, payload);
    Check(CostOf(c) == CopyCostOf(id, payload), "the foreseen cost");
    const bool cookies = id == CMD_SET_ACCOUNT_COOKIES || id == CMD_CLEAR_COOKIES;
    const bool reads = id != CMD_QUIT && !cookies;
    Check(c.browserId == (reads ? reference.Int32At(offsetof(ChannelRecord, browserId)) : 0), "browserId");
    Check(c.code == (id == CMD_INPUT_EVENT ? reference.Int32At(offsetof(ChannelRecord, code)) : 0), "code");
    const bool params = id == CMD_INPUT_EVENT || id == CMD_CREATE_BROWSER;
    Check(c.param1 == (params ? reference.Int32At(offsetof(ChannelRecord, param1)) : 0), "param1");
    Check(c.param2 == (params || id == CMD_RELOAD ? reference.Int32At(offsetof(ChannelRecord, param2)) : 0), "param2");
    const bool rect = id == CMD_CREATE_BROWSER || id == CMD_MOVE_BROWSER;
    Check(c.x == (rect ? reference.Int32At(offsetof(ChannelRecord, x)) : 0), "x");
    Check(c.height == (rect ? reference.Int32At(offsetof(ChannelRecord, height)) : 0), "height");
    const bool narrow = id == CMD_LOAD_URL || id == CMD_CREATE_BROWSER || id == CMD_SCRIPT_CALLBACK ||
                        id == CMD_GET_COOKIES;
    const size_t bound = id == CMD_SCRIPT_CALLBACK ? kScriptCallbackBuffer - 1 : kRecordTextMax;
    Check(c.text == (narrow ? reference.TextAt(text, bound) : std::string()), "the text");
    const std::u16string units = cookies ? reference.UnitsAt(id == CMD_CLEAR_COOKIES ? text : 0) : std::u16string();
    Check(c.wide.size() == units.size(), "the UTF-16 length");
    for (size_t i = 0; i < units.size(); ++i) Check(static_cast<char16_t>(c.wide[i]) == units[i], "a UTF-16 unit");
  }
}

void CheckWideText(const InboundPayload& payload, const Reference& reference, size_t offset) {
  const std::wstring text = payload.WideTextAt(offset);
  const std::u16string units = reference.UnitsAt(offset);
  Check(text.size() == units.size() && payload.WideLengthAt(offset) == units.size(), "the UTF-16 length");
  for (size_t i = 0; i < units.size(); ++i) Check(static_cast<char16_t>(text[i]) == units[i], "a UTF-16 unit");
  // The account cookies are parts of the string.
  const AccountCookies cookies = SplitAccountCookies(text);
  Check(cookies.q.size() <= text.size() && cookies.t.size() <= text.size(), "the cookie values");
  Check(cookies.q.empty() || text.find(L"Q=" + cookies.q + L";") != std::wstring::npos, "the Q value");
  Check(cookies.t.empty() || text.find(L"T=" + cookies.t + L";") != std::wstring::npos, "the T value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that the sanitizer knows where the payload ends; an
  // empty input plays a null lpData claiming a record's size.
  std::unique_ptr<uint8_t[]> exact(size ? new uint8_t[size] : nullptr);
  if (size) memcpy(exact.get(), data, size);
  const InboundPayload payload(exact.get(), size ? size : sizeof(ChannelRecord));
  const Reference reference(exact.get(), size);

  Check(payload.HoldsRecord() == (size >= sizeof(ChannelRecord)), "whether a whole record came");
  CheckCommandCopies(payload, reference);
  Check(payload.TextAt(size / 2, 63) == reference.TextAt(size / 2, 63), "a text copy");
  Check(payload.TextLengthAt(size / 2, 63) == reference.TextAt(size / 2, 63).size(), "a text's length");
  for (size_t offset : {size_t{0}, offsetof(ChannelRecord, text)}) {
    CheckWideText(payload, reference, offset);
    const bool terminated = reference.UnitsAt(offset).size() * 2 + offset + 2 <= size;
    Check(payload.HoldsWideTextAt(offset) == terminated, "whether a UTF-16 terminator came");
  }
  return 0;
}
