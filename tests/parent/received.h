#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "channel/channel_record.h"

namespace test_parent {

// One WM_COPYDATA as it reached the parent window.
struct Received {
  uint64_t sequence = 0;  // order among everything the window received and was posted
  ULONG_PTR id = 0;       // dwData
  DWORD cbData = 0;
  std::vector<uint8_t> bytes;  // every byte of the payload
  WPARAM wParam = 0;
  double unixMs = 0;  // when the window took it: ms since 1970 (for figures)

  bool IsFullRecord() const { return bytes.size() == sizeof(ChannelRecord); }
  // The payload as a record: missing bytes are 0, extra bytes are dropped.
  ChannelRecord Record() const;
  // The little-endian int32 at `offset`; 0 past the payload.
  int32_t Int32At(size_t offset) const;
  // The record's text: its bytes up to the first NUL, or up to the field's end.
  std::string Text() const;
};

// Milliseconds since 1970, with fractions, from the system's precise clock:
// the clock pages read with performance.timeOrigin + performance.now().
double UnixMsNow();

// A message posted to the parent window (numbers from WM_USER up), such as
// the frame-painted message 0xF700.
struct Posted {
  uint64_t sequence = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

}  // namespace test_parent
