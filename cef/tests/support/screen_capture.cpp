/*
 * Copies a window's client area from the screen into memory for tests to examine its pixels.
 * Because the source is the screen, a window lying on top appears in the picture too.
 */
#include "support/screen_capture.h"

#include <set>

namespace testing_support {

ScreenCapture ScreenCapture::Of(HWND window) {
  ScreenCapture capture;
  RECT client{};
  POINT origin{0, 0};
  // A failed call or an empty client area returns the capture before any size or pixels are set.
  if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin) || client.right <= 0 || client.bottom <= 0) {
    return capture;
  }
  capture.width_ = client.right;
  capture.height_ = client.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = capture.width_;
  // A negative height makes the rows run from top to bottom, so At(0, 0) is the top left pixel.
  info.bmiHeader.biHeight = -capture.height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  capture.pixels_.assign(static_cast<size_t>(capture.width_) * capture.height_, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, capture.width_, capture.height_, screen, origin.x, origin.y, SRCCOPY);
    // GDI may batch drawing, so the copy must be flushed before the bits are read directly.
    GdiFlush();
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    capture.pixels_.assign(pixels, pixels + capture.pixels_.size());
    // Alpha is forced to opaque, which also keeps captured pixels distinct from the 0 that At()
    // returns outside the picture.
    for (uint32_t& pixel : capture.pixels_) pixel |= 0xFF000000;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

uint32_t ScreenCapture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Parts of the rectangle outside the picture together count as one more colour, 0.
size_t ScreenCapture::ColorsIn(int x, int y, int width, int height) const {
  std::set<uint32_t> colors;
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) colors.insert(At(column, row));
  }
  return colors.size();
}

}  // namespace testing_support
