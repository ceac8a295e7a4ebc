/*
 * Compares packed colours byte by byte: with tolerance 2, channels 0x10 and 0x12 match, 0x10 and
 * 0x13 do not.
 */
#include "support/near_colour.h"

#include <cstdlib>

namespace testing_support {

bool NearColour(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace testing_support
