#pragma once

// What the parent sent in one WM_COPYDATA. The parent may send fewer bytes
// than a command reads, or none at all; the payload is read as if
// zero-extended: bytes past cbData read as 0, text without a terminator
// inside cbData ends at cbData, and a null lpData is an empty payload.
// Nothing is ever read past cbData. Pure decoding, without Windows: it is
// fuzzed natively too (tests/native).

#include <cstddef>
#include <cstdint>
#include <string>

#include "channel/channel_record.h"

class InboundPayload {
 public:
  // `data` and `size` as lpData and cbData; null data is an empty payload.
  InboundPayload(const void* data, size_t size);

  // Whether the parent sent a whole record.
  bool HoldsRecord() const { return m_size >= sizeof(ChannelRecord); }
  // Whether a UTF-16 terminator follows `offset` within the payload.
  bool HoldsWideTextAt(size_t offset) const;

  // The little-endian int32 at `offset`.
  int32_t Int32At(size_t offset) const;

  // The narrow text that starts at `offset`: up to its NUL, at most `most`
  // bytes.
  std::string TextAt(size_t offset, size_t most) const;
  // How many bytes TextAt(offset, most) holds, without copying them.
  size_t TextLengthAt(size_t offset, size_t most) const;

  // The UTF-16 text that starts at `offset`, up to its terminator. An odd
  // last byte is the low byte of a last unit whose high byte is missing, so
  // 0.
  std::wstring WideTextAt(size_t offset) const;
  // How many units WideTextAt(offset) holds, without copying them.
  size_t WideLengthAt(size_t offset) const;

 private:
  uint8_t ByteAt(size_t offset) const { return offset < m_size ? m_data[offset] : 0; }
  wchar_t UnitAt(size_t offset) const;

  const uint8_t* m_data;
  size_t m_size;
};
