#pragma once

#include <cstdint>
#include <vector>

#include "runtime/frames/frame_types.h"

namespace cef_frames {

// The rectangles that changed between two BGRA images of one size (stride
// width * 4), empty when nothing did. Rows are compared in tiles of
// kDiffTile pixels; the changed pixels of each run of changed tiles in a tile
// row give one exact bounding box (a tile whose box would leave the run
// mostly unchanged starts a new one), and those boxes are joined (rect_merge.h)
// down to at most kMaxDirtyRects. So a small change gives its own exact box,
// two distant ones two boxes.
std::vector<Rect> ChangedRects(const uint8_t* previous, const uint8_t* current, int width,
                               int height);

inline constexpr int kDiffTile = 32;
inline constexpr size_t kMaxDirtyRects = 8;

}  // namespace cef_frames
