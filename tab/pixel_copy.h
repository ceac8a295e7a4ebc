#pragma once

#include <cstdint>

#include "include/internal/cef_types_wrappers.h"

// An image of 32-bit pixels, `width` × `height`, its rows packed one after
// the other (a row is `width` × 4 bytes).
struct SourcePixels {
  const void* bits;
  int width;
  int height;
};
struct TargetPixels {
  void* bits;
  int width;
  int height;
};

// Copies the block `from` of `source` into `target` with its top-left
// pixel at `to`, row by row. What lies outside either image is left out,
// so nothing is read or written past an edge.
void CopyPixelBlock(const SourcePixels& source, const CefRect& from, const TargetPixels& target, const CefPoint& to);
