#pragma once

#include <cstdint>

namespace testing_support {

// Whether two 0xAARRGGBB colours are within `tolerance` in each channel,
// alpha too (pages that repaint often come as JPEG, whose colours are a few
// levels off).
bool NearColour(uint32_t a, uint32_t b, int tolerance);

}  // namespace testing_support
