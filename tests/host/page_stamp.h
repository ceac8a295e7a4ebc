#pragma once

#include "tests/parent/pixel_memory.h"

namespace host_tests {

// The time a frame of tests/pages/animated.html was drawn at: the page
// writes Date.now() (48 bits, white for 1) into the 8 x 8 squares along its
// top-left edge, and `memory` holds the frame in rows `width` pixels wide
// (at least 384).
double PageStamp(const test_parent::PixelMemory& memory, int width);

}  // namespace host_tests
