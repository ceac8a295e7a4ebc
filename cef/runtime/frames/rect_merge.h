#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/frames/frame_types.h"

namespace cef_frames {

// Joins rectangles until at most `max_count` remain, always the pair whose
// union covers the fewest pixels outside both; pairs whose union adds no
// such pixel are joined whatever the count. The result covers every input
// pixel.
std::vector<Rect> MergeRects(std::vector<Rect> rects, size_t max_count);

// The smallest rectangle holding both.
Rect Union(const Rect& a, const Rect& b);

int64_t Area(const Rect& r);

}  // namespace cef_frames
