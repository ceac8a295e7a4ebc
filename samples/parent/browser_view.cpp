#include "samples/parent/browser_view.h"

#include "samples/parent/host_channel.h"
#include "samples/parent/over_white.h"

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

// Until the first frame at a new width has come, the last image drawn
// stays, so that a person resizing the window sees no flashes; white
// around it.
void BrowserView::Paint(HDC dc, const RECT& area) {
  RECT part;
  if (!IntersectRect(&part, &area, &m_view)) return;
  if (m_hasFrame && m_pixels) Compose();
  SaveDC(dc);
  IntersectClipRect(dc, m_view.left, m_view.top, m_view.right, m_view.bottom);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = m_imageWidth;
  info.bmiHeader.biHeight = -m_imageHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (!m_image.empty()) {
    SetDIBitsToDevice(dc, m_view.left, m_view.top, m_imageWidth, m_imageHeight, 0, 0, 0, m_imageHeight,
                      m_image.data(), &info, DIB_RGB_COLORS);
  }
  ExcludeClipRect(dc, m_view.left, m_view.top, m_view.left + m_imageWidth, m_view.top + m_imageHeight);
  FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RestoreDC(dc, -1);
}

// The whole view from the memory, whose rows have the view's width.
void BrowserView::Compose() {
  m_imageWidth = m_view.right - m_view.left;
  m_imageHeight = m_view.bottom - m_view.top;
  m_image.resize(static_cast<size_t>(m_imageWidth) * m_imageHeight);
  for (size_t i = 0; i < m_image.size(); ++i) m_image[i] = OverWhite(m_pixels[i]);
}
