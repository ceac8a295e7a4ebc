// Fuzzes the decoding of one in-bound payload (InboundPayload) and the
// split of the account cookie string, natively, where the sanitizers see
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

void CheckRecordCopy(const InboundPayload& payload, const Reference& reference) {
  const std::unique_ptr<ChannelRecord> record = payload.RecordCopy();
  Check(record->code == reference.Int32At(offsetof(ChannelRecord, code)), "code");
  const size_t offsets[] = {offsetof(ChannelRecord, param1), offsetof(ChannelRecord, param2),
                            offsetof(ChannelRecord, browserId), offsetof(ChannelRecord, x),
                            offsetof(ChannelRecord, y),        offsetof(ChannelRecord, width),
                            offsetof(ChannelRecord, height)};
  const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
  for (size_t offset : offsets) {
    int32_t field;
    memcpy(&field, bytes + offset, 4);
    Check(field == reference.Int32At(offset), "a field");
  }
  const std::string text = reference.TextAt(offsetof(ChannelRecord, text), kRecordTextMax);
  Check(text == std::string(record->text), "the text");
  for (size_t i = text.size(); i < sizeof(record->text); ++i) Check(record->text[i] == 0, "zeros after the text");
  Check(record->padding == 0, "the padding");
}

void CheckWideCopy(const InboundPayload& payload, const Reference& reference, size_t offset) {
  const std::unique_ptr<wchar_t[]> copy = payload.WideCopyAt(offset);
  const std::u16string units = reference.UnitsAt(offset);
  for (size_t i = 0; i < units.size(); ++i) Check(static_cast<char16_t>(copy[i]) == units[i], "a UTF-16 unit");
  Check(copy[units.size()] == 0, "the UTF-16 terminator");
  // The account cookies are parts of the string.
  const std::wstring text(copy.get());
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
  CheckRecordCopy(payload, reference);
  char text[64];
  payload.CopyTextAt(size / 2, text, sizeof(text));
  Check(std::string(text) == reference.TextAt(size / 2, sizeof(text) - 1), "a text copy");
  for (size_t offset : {size_t{0}, offsetof(ChannelRecord, text)}) {
    CheckWideCopy(payload, reference, offset);
    const bool terminated = reference.UnitsAt(offset).size() * 2 + offset + 2 <= size;
    Check(payload.HoldsWideTextAt(offset) == terminated, "whether a UTF-16 terminator came");
  }
  return 0;
}
