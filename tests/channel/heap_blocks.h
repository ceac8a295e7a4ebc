#pragma once

#include <cstdint>

// The number of blocks from operator new (all forms) not yet given back.
// The test executable replaces the global operator new and delete to count
// them, so that a test can show that no heap block of a command outlives it.
int64_t LiveHeapBlocks();
