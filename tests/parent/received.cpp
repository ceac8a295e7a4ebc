/*
 * Reads a received message's bytes as a record, an integer or text, allowing for messages shorter
 * than a full record.
 */
#include "tests/parent/received.h"

#include <algorithm>
#include <cstring>

namespace test_parent {

double UnixMsNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // FILETIME counts 100 ns ticks from 1601; the constant moves the start to 1970, and 10000 ticks
  // make a millisecond.
  return static_cast<double>(ticks - 116444736000000000ULL) / 10000.0;
}

ChannelRecord Received::Record() const {
  ChannelRecord record{};
  memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(record)));
  return record;
}

int32_t Received::Int32At(size_t offset) const {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    // Little-endian, with bytes past the end read as 0: a final 01 02 gives 0x0201.
    if (offset + i < bytes.size()) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return static_cast<int32_t>(value);
}

std::string Received::Text() const {
  const size_t start = offsetof(ChannelRecord, text);
  if (bytes.size() <= start) return {};
  const size_t available = std::min(bytes.size() - start, sizeof(ChannelRecord::text));
  const char* text = reinterpret_cast<const char*>(bytes.data() + start);
  return std::string(text, strnlen(text, available));
}

}  // namespace test_parent
