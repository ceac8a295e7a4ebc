/*
 * Copies a window's client area from the screen into m_pixels once, in the constructor; At then
 * reads that still picture. If a window query fails, the size stays 0 by 0 and At answers 0 for
 * every point.
 */
#include "tests/sample/screen_capture.h"

#include <cstdlib>
#include <cstring>

ScreenCapture::ScreenCapture(HWND window) {
  RECT client;
  POINT origin{0, 0};
  if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return;
  m_width = client.right;
  m_height = client.bottom;
  m_pixels.assign(static_cast<size_t>(m_width) * m_height, 0);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = m_width;
  // A negative height stores the rows top-down, so row y starts at y * m_width as At expects; a
  // positive one would turn the picture upside down.
  info.bmiHeader.biHeight = -m_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, m_width, m_height, screen, origin.x, origin.y, SRCCOPY);
    // GDI can't delete a bitmap that is still selected into a DC.
    SelectObject(memory, old);
    memcpy(m_pixels.data(), bits, m_pixels.size() * 4);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

uint32_t ScreenCapture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // BI_RGB leaves the top byte of a 32-bit pixel without meaning, so it is masked off.
  return m_pixels[static_cast<size_t>(y) * m_width + x] & 0x00FFFFFF;
}

bool NearColour(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}
