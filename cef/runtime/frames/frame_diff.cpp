#include "runtime/frames/frame_diff.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "runtime/frames/rect_merge.h"

namespace cef_frames {
namespace {

// More runs than this are not worth joining pair by pair: each tile row's
// runs are joined into one band first.
constexpr size_t kMaxRuns = 64;

// Whether `size` bytes at `a` and `b` are the same, sixty-four a step:
// twice as fast as the C runtime's memcmp under Wine on frames in the
// cache (0.05 against 0.10 ms for 800x600). In the host the comparison is
// mostly the reading of two frames from memory.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size) {
  const auto differs = [](const uint8_t* x, const uint8_t* y) {
    return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
  };
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(differs(a + i, b + i), differs(a + i + 16, b + i + 16)),
                                     _mm_or_si128(differs(a + i + 32, b + i + 32), differs(a + i + 48, b + i + 48)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xFFFF) return false;
  }
  for (; i + 16 <= size; i += 16) {
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differs(a + i, b + i), zero)) != 0xFFFF) return false;
  }
  for (; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Pixel x of a BGRA row, read without breaking the aliasing rules.
inline uint32_t PixelAt(const uint8_t* row, int x) {
  uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
  return pixel;
}

// The changed pixels of one tile, as a box of inclusive bounds.
struct TileBox {
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  void Add(int x0, int x1, int y) {
    left = std::min(left, x0);
    right = std::max(right, x1);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  Rect ToRect() const { return {left, top, right - left + 1, bottom - top + 1}; }
};

class TileGrid {
 public:
  TileGrid(int width, int height)
      : columns_((width + kDiffTile - 1) / kDiffTile),
        rows_((height + kDiffTile - 1) / kDiffTile),
        boxes_(static_cast<size_t>(columns_) * rows_) {}

  // Compares one row of pixels, tile by tile.
  void CompareRow(const uint8_t* previous, const uint8_t* current, int width, int y);
  // The changed pixels of each run of changed tiles side by side in a tile
  // row; or, with `one_per_row`, of each tile row.
  std::vector<Rect> Runs(bool one_per_row) const;

 private:
  TileBox& At(int column, int row) { return boxes_[static_cast<size_t>(row) * columns_ + column]; }
  const TileBox& At(int column, int row) const {
    return boxes_[static_cast<size_t>(row) * columns_ + column];
  }

  int columns_;
  int rows_;
  std::vector<TileBox> boxes_;
};

void TileGrid::CompareRow(const uint8_t* previous, const uint8_t* current, int width, int y) {
  for (int x0 = 0; x0 < width; x0 += kDiffTile) {
    const int x1 = std::min(width, x0 + kDiffTile);
    const size_t offset = static_cast<size_t>(x0) * 4;
    if (SameBytes(previous + offset, current + offset, (x1 - x0) * size_t{4})) continue;
    int first = x0, last = x1 - 1;
    while (PixelAt(previous, first) == PixelAt(current, first)) ++first;
    while (PixelAt(previous, last) == PixelAt(current, last)) --last;
    At(x0 / kDiffTile, y / kDiffTile).Add(first, last, y);
  }
}

// Whether the changes of a tile join the run of changed tiles before it: not
// when their bounding box would be mostly unchanged pixels, as where the
// bottom row of a view meets a changed column.
bool JoinsRun(const Rect& run, const Rect& tile) {
  return Area(Union(run, tile)) <= 2 * (Area(run) + Area(tile));
}

std::vector<Rect> TileGrid::Runs(bool one_per_row) const {
  std::vector<Rect> runs;
  for (int r = 0; r < rows_; ++r) {
    std::optional<Rect> run;
    for (int c = 0; c < columns_; ++c) {
      const TileBox& box = At(c, r);
      if (box.empty() && !one_per_row && run) {
        runs.push_back(*run);
        run.reset();
      }
      if (box.empty()) continue;
      const Rect tile = box.ToRect();
      if (run && (one_per_row || JoinsRun(*run, tile))) {
        run = Union(*run, tile);
        continue;
      }
      if (run) runs.push_back(*run);
      run = tile;
    }
    if (run) runs.push_back(*run);
  }
  return runs;
}

}  // namespace

std::vector<Rect> ChangedRects(const uint8_t* previous, const uint8_t* current, int width,
                               int height) {
  const size_t stride = static_cast<size_t>(width) * 4;
  TileGrid grid(width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = previous + y * stride;
    const uint8_t* c = current + y * stride;
    if (SameBytes(p, c, stride)) continue;
    grid.CompareRow(p, c, width, y);
  }

  std::vector<Rect> runs = grid.Runs(false);
  if (runs.size() > kMaxRuns) runs = grid.Runs(true);
  return MergeRects(std::move(runs), kMaxDirtyRects);
}

}  // namespace cef_frames
