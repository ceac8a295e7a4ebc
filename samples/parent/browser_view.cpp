#include "samples/parent/browser_view.h"

#include "channel/channel_record.h"

namespace {

// A premultiplied pixel over white: the page's transparent parts show
// white, as in a browser window.
uint32_t OverWhite(uint32_t pixel) {
  const uint32_t uncovered = 255 - (pixel >> 24);
  return (pixel & 0x00FFFFFF) + uncovered * 0x010101;
}

}  // namespace

BrowserView::BrowserView(int32_t id) : m_id(id) {
  const std::wstring name = std::wstring(kPixelMemoryPrefix) + std::to_wstring(id);
  m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPixelMemoryBytes, name.c_str());
  if (m_mapping) m_pixels = static_cast<const uint32_t*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
}

BrowserView::~BrowserView() {
  if (m_pixels) UnmapViewOfFile(m_pixels);
  if (m_mapping) CloseHandle(m_mapping);
}

bool BrowserView::Place(const RECT& view) {
  if (EqualRect(&view, &m_view)) return false;
  const bool newWidth = view.right - view.left != m_view.right - m_view.left;
  m_view = view;
  if (newWidth) m_hasFrame = false;
  return true;
}

void BrowserView::InvalidateIfPainted(HWND window) {
  if (!m_framePending) return;
  m_framePending = false;
  InvalidateRect(window, &m_view, FALSE);
}

void BrowserView::Paint(HDC dc, const RECT& area) {
  RECT part;
  if (!IntersectRect(&part, &area, &m_view)) return;
  if (!m_hasFrame || !m_pixels) {
    FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  // Whole rows of the part, at the view's width: the memory's stride.
  const int width = m_view.right - m_view.left;
  const int rows = part.bottom - part.top;
  const uint32_t* first = m_pixels + static_cast<size_t>(part.top - m_view.top) * width;
  m_band.resize(static_cast<size_t>(width) * rows);
  for (size_t i = 0; i < m_band.size(); ++i) m_band[i] = OverWhite(first[i]);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -rows;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, m_view.left, part.top, width, rows, 0, 0, 0, rows, m_band.data(), &info, DIB_RGB_COLORS);
}
