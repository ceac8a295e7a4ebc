#pragma once

// Malformed commands for the parent channel, as a broken or hostile parent
// might send them: the catalogue's ids (half of them), every id from 0 to
// 200 and random ids; payloads of the
// sizes at the record's edges (0, 1, 3, 4, 40998, 41027, 41028, 41029,
// 100000) and random ones; random bytes, or records whose fields sit at
// the ends of their ranges (0, -1, INT_MIN, INT_MAX, random) with texts
// that have no terminator or hold invalid UTF-8 or UTF-16; a null lpData
// claiming a size. Never CMD_QUIT, which ends the host whatever it
// carries. The same seed gives the same commands.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/parent/commands.h"

namespace test_parent {

class RecordFuzzer {
 public:
  explicit RecordFuzzer(uint64_t seed) : m_state(seed | 1) {}

  Command Next();

 private:
  uint64_t Random();
  size_t Below(size_t bound) { return static_cast<size_t>(Random() % bound); }
  ULONG_PTR Id();
  size_t Size();
  int32_t EdgeValue();
  // A record with edge values in its fields and a text of one bad kind.
  ChannelRecord ShapedRecord();
  void FillText(ChannelRecord& record);
  std::vector<uint8_t> RandomBytes(size_t count);

  uint64_t m_state;
};

}  // namespace test_parent
