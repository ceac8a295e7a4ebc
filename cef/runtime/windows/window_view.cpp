/*
 * Keeps the browser's latest image in memory and paints the view window from it. OnPaint copies
 * changed pixels into one of two layers, the page or its popup, and invalidates the matching part
 * of the window; PaintInto later draws the page and then the popup over it. The popup's position
 * arrives separately through OnPopupSize and has to be known before its image is accepted. The
 * remaining callbacks answer questions about window and screen geometry and set the cursor.
 */
#include "runtime/windows/window_view.h"
#include "include/wrapper/cef_helpers.h"

#include <algorithm>
#include <cstring>

namespace cef_runtime {

WindowView::~WindowView() {
  Free(frame_);
  Free(popup_);
}

// A layer of the right size keeps its pixels. Any other size starts a new bitmap without the old
// content, so the caller must fill all of it. After a failure the layer is empty.
bool WindowView::Resize(Layer& layer, int width, int height) {
  if (layer.bitmap && layer.width == width && layer.height == height) return true;
  Free(layer);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first, as the frames come
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  layer.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!layer.bitmap) return false;
  layer.dc = CreateCompatibleDC(nullptr);
  layer.old = SelectObject(layer.dc, layer.bitmap);
  // This memory belongs to the bitmap and goes away with it in Free.
  layer.bits = static_cast<uint8_t*>(bits);
  layer.width = width;
  layer.height = height;
  return true;
}

void WindowView::Free(Layer& layer) {
  if (layer.dc) {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(layer.dc, layer.old);
    DeleteDC(layer.dc);
  }
  if (layer.bitmap) DeleteObject(layer.bitmap);
  layer = Layer();
}

// The rectangle is clipped to the layer: x 90 with width 30 in a layer 100 wide copies columns 90
// to 99. Source and layer each use their own row length, at four bytes a pixel.
void WindowView::CopyRect(Layer& layer, const void* buffer, int width, const CefRect& rect) {
  const int left = std::clamp(rect.x, 0, layer.width);
  const int right = std::clamp(rect.x + rect.width, 0, layer.width);
  const int top = std::clamp(rect.y, 0, layer.height);
  const int bottom = std::clamp(rect.y + rect.height, 0, layer.height);
  if (left >= right) return;
  // GDI may still have batched drawing that uses the bitmap; it has to finish before the pixels
  // are written directly.
  GdiFlush();
  for (int row = top; row < bottom; ++row) {
    const size_t offset = (static_cast<size_t>(row) * layer.width + left) * 4;
    const size_t from = (static_cast<size_t>(row) * width + left) * 4;
    memcpy(layer.bits + offset, static_cast<const uint8_t*>(buffer) + from, static_cast<size_t>(right - left) * 4);
  }
}

void WindowView::Invalidate(const CefRect& rect) {
  const RECT area{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  // FALSE leaves the background unerased, which avoids flicker, as PaintInto covers the whole area
  // anyway.
  InvalidateRect(view_, &area, FALSE);
}

bool WindowView::GetRootScreenRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  RECT window;
  // The view may be a child window, so the rectangle is that of its top-level ancestor.
  if (!GetWindowRect(GetAncestor(view_, GA_ROOT), &window)) return false;
  rect = CefRect(window.left, window.top, window.right - window.left, window.bottom - window.top);
  return true;
}

bool WindowView::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  RECT client;
  // An empty client area is reported as a failure and not as an empty rectangle.
  if (!GetClientRect(view_, &client) || client.right <= 0 || client.bottom <= 0) return false;
  rect = CefRect(0, 0, client.right, client.bottom);
  return true;
}

bool WindowView::GetScreenPoint(CefRefPtr<CefBrowser>, int viewX, int viewY, int& screenX, int& screenY) {
  CEF_REQUIRE_UI_THREAD();
  POINT point{viewX, viewY};
  if (!ClientToScreen(view_, &point)) return false;
  screenX = point.x;
  screenY = point.y;
  return true;
}

bool WindowView::GetScreenInfo(CefRefPtr<CefBrowser>, CefScreenInfo& screen_info) {
  CEF_REQUIRE_UI_THREAD();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // Taking the nearest monitor gives an answer even when the window lies outside all of them.
  if (!GetMonitorInfoW(MonitorFromWindow(view_, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
  auto rectOf = [](const RECT& r) { return CefRect(r.left, r.top, r.right - r.left, r.bottom - r.top); };
  // A factor of 1 makes view coordinates equal to device pixels; PaintInto relies on this when it
  // copies without scaling.
  screen_info.device_scale_factor = 1;
  screen_info.depth = 24;
  screen_info.depth_per_component = 8;
  screen_info.rect = rectOf(monitor.rcMonitor);
  screen_info.available_rect = rectOf(monitor.rcWork);
  return true;
}

void WindowView::OnPopupShow(CefRefPtr<CefBrowser>, bool show) {
  CEF_REQUIRE_UI_THREAD();
  if (show) return;
  // Must come before the reset, which forgets the area to repaint. Once the layer is freed,
  // PaintInto skips the popup.
  Invalidate(popupRect_);
  popupRect_ = CefRect();
  Free(popup_);
}

void WindowView::OnPopupSize(CefRefPtr<CefBrowser>, const CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  // Both the old and the new area need painting: the page shows again where the popup was.
  Invalidate(popupRect_);
  popupRect_ = rect;
  Invalidate(popupRect_);
}

void WindowView::OnPaint(CefRefPtr<CefBrowser>, PaintElementType type, const RectList& dirtyRects,
                         const void* buffer, int width, int height) {
  CEF_REQUIRE_UI_THREAD();
  if (type == PET_POPUP) {
    if (popupRect_.IsEmpty() || !Resize(popup_, width, height)) return;
    CopyRect(popup_, buffer, width, CefRect(0, 0, width, height));
    Invalidate(popupRect_);
    return;
  }
  // Has to be worked out before Resize, which updates the size in frame_. The new bitmap holds
  // none of the old pixels, so the dirty rectangles alone would leave gaps.
  const bool whole = frame_.width != width || frame_.height != height;
  if (!Resize(frame_, width, height)) return;
  for (const CefRect& rect : whole ? RectList{CefRect(0, 0, width, height)} : dirtyRects) {
    CopyRect(frame_, buffer, width, rect);
    Invalidate(rect);
  }
}

void WindowView::OnCursorChange(CefRefPtr<CefBrowser>, CefCursorHandle cursor, CursorType, const CefCursorInfo&) {
  CEF_REQUIRE_UI_THREAD();
  cursor_ = cursor;
  POINT point;
  // Changes the shape at once, without waiting for the mouse to move, but only while the pointer
  // is over this view.
  if (GetCursorPos(&point) && WindowFromPoint(point) == view_) SetCursor(cursor_);
}

void WindowView::PaintInto(HDC dc, const RECT& area) {
  CEF_REQUIRE_UI_THREAD();
  if (frame_.dc) {
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, frame_.dc, area.left, area.top,
           SRCCOPY);
  } else {
    // Until the first frame arrives the window is plain white.
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // The copy below takes the smaller of the popup's rectangle and its image, since the rectangle
  // may already have changed while the image still has its former size.
  if (!popup_.dc || popupRect_.IsEmpty()) return;
  // The popup's image is in device pixels; the window's are the same.
  BitBlt(dc, popupRect_.x, popupRect_.y, std::min(popupRect_.width, popup_.width),
         std::min(popupRect_.height, popup_.height), popup_.dc, 0, 0, SRCCOPY);
}

}  // namespace cef_runtime
