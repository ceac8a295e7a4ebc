/*
 * Greedy joining of rectangles: each round scores the pairs by the pixels their bounding box would
 * add, puts that box in place of the cheapest pair and starts over, since a join can change what
 * the others cost. A round takes quadratic time in the number of rectangles.
 */
#include "runtime/frames/rect_merge.h"

#include <algorithm>
#include <cstdint>

namespace cef_frames {
namespace {

int64_t IntersectionArea(const Rect& a, const Rect& b) {
  const int64_t w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int64_t h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Pixels the union of a and b holds that neither of them does.
int64_t Waste(const Rect& a, const Rect& b) {
  // Two 10 x 10 rectangles at x 0 and 5 give 150 - 100 - 100 + 50 = 0: the overlap was subtracted
  // twice, so it is added back once.
  return Area(Union(a, b)) - Area(a) - Area(b) + IntersectionArea(a, b);
}

struct Pair {
  size_t first = 0;
  size_t second = 0;
  int64_t waste = INT64_MAX;
};

Pair CheapestPair(const std::vector<Rect>& rects) {
  Pair best;
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const int64_t waste = Waste(rects[i], rects[j]);
      if (waste < best.waste) best = {i, j, waste};
    }
  }
  return best;
}

}  // namespace

int64_t Area(const Rect& r) { return static_cast<int64_t>(r.width) * r.height; }

Rect Union(const Rect& a, const Rect& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

std::vector<Rect> MergeRects(std::vector<Rect> rects, size_t max_count) {
  while (rects.size() > 1) {
    const Pair pair = CheapestPair(rects);
    if (pair.waste > 0 && rects.size() <= max_count) break;
    rects[pair.first] = Union(rects[pair.first], rects[pair.second]);
    // second is greater than first, so erasing it leaves the joined rectangle where it is.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(pair.second));
  }
  return rects;
}

}  // namespace cef_frames
