#include "tab/pixel_copy.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kBytesPerPixel = 4;

// One axis of a copy, in 64 bits so that no sum of two edges overflows.
struct Span {
  int64_t from;
  int64_t to;
  int64_t length;
};

// Cuts what starts before either image and what ends past either edge.
Span Clip(int64_t from, int64_t to, int64_t length, int64_t sourceEnd, int64_t targetEnd) {
  const int64_t cut = std::max<int64_t>({0, -from, -to});
  from += cut;
  to += cut;
  length = std::min({length - cut, sourceEnd - from, targetEnd - to});
  return {from, to, length};
}

}  // namespace

void CopyPixelBlock(const SourcePixels& source, const CefRect& from, const TargetPixels& target, const CefPoint& to) {
  const Span columns = Clip(from.x, to.x, from.width, source.width, target.width);
  const Span rows = Clip(from.y, to.y, from.height, source.height, target.height);
  if (columns.length <= 0 || rows.length <= 0) return;
  const auto* in = static_cast<const uint8_t*>(source.bits);
  auto* out = static_cast<uint8_t*>(target.bits);
  for (int64_t row = 0; row < rows.length; ++row) {
    const int64_t inPixel = (rows.from + row) * source.width + columns.from;
    const int64_t outPixel = (rows.to + row) * target.width + columns.to;
    memcpy(out + outPixel * kBytesPerPixel, in + inPixel * kBytesPerPixel,
           static_cast<size_t>(columns.length * kBytesPerPixel));
  }
}
