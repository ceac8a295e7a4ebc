#include "tab/br_render_handler.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "channel/channel_record.h"
#include "include/wrapper/cef_helpers.h"
#include "manager/signals.h"
#include "tab/host_window.h"

namespace {

// The bitmap laid over the mapping: the largest view it can hold.
constexpr int kBitmapSide = 3200;
static_assert(static_cast<size_t>(kBitmapSide) * kBitmapSide * 4 == kPixelMemoryBytes);

// Moves the popup right and down into the view and cuts it at the view's
// right and bottom edges; a popup wholly outside ends with no size. Edges
// are summed in 64 bits, so that no size overflows.
CefRect ClampToView(CefRect popup, int viewWidth, int viewHeight) {
  if (popup.x < 0) popup.x = 0;
  if (popup.y < 0) popup.y = 0;
  if (int64_t{popup.x} + popup.width > viewWidth) popup.width = static_cast<int>(int64_t{viewWidth} - popup.x);
  if (int64_t{popup.y} + popup.height > viewHeight) popup.height = static_cast<int>(int64_t{viewHeight} - popup.y);
  return popup;
}

// Right and bottom edges past the range of a LONG are cut to it.
LONG FarEdge(int start, int extent) {
  return static_cast<LONG>(std::clamp<int64_t>(int64_t{start} + extent, LONG_MIN, LONG_MAX));
}

RECT ToRECT(const CefRect& rect) { return {rect.x, rect.y, FarEdge(rect.x, rect.width), FarEdge(rect.y, rect.height)}; }

}  // namespace

CBrRenderHandler::CBrRenderHandler(int32_t id) : CHandlerBase(id) {
  wchar_t name[MAX_PATH];
  swprintf_s(name, L"%ls%d", kPixelMemoryPrefix, id);
  m_mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
}

// Deleting the bitmap unmaps the pixel memory.
CBrRenderHandler::~CBrRenderHandler() {
  if (m_bitmap) DeleteObject(m_bitmap);
  if (m_mapping) CloseHandle(m_mapping);
}

bool CBrRenderHandler::GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  RECT window;
  if (!GetWindowRect(HostWindowOf(browser), &window)) return false;
  rect = CefRect(window.left, window.top, window.right - window.left, window.bottom - window.top);
  return true;
}

// Only the size (CEF paints the view at (0, 0) of its own image), and no
// more of it than the pixel memory can show: the parent reads rows of the
// view width, so a view whose rows do not all fit is asked of CEF as its
// top rows that do, and one of which not a single row fits has no size.
// Pixels past the memory could never be shown; frames of them would only
// hold memory.
bool CBrRenderHandler::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  const TargetPixels shown = ViewPixels();
  if (shown.width <= 0 || shown.height <= 0) return false;
  rect = CefRect(0, 0, shown.width, shown.height);
  return true;
}

bool CBrRenderHandler::GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX,
                                      int& screenY) {
  CEF_REQUIRE_UI_THREAD();
  const HWND window = HostWindowOf(browser);
  POINT point{viewX, viewY};
  if (!IsWindow(window) || !ClientToScreen(window, &point)) return false;
  screenX = point.x;
  screenY = point.y;
  return true;
}

void CBrRenderHandler::OnPopupShow(CefRefPtr<CefBrowser>, bool show) {
  CEF_REQUIRE_UI_THREAD();
  if (show) return;
  m_clampedPopupRect = CefRect();
}

void CBrRenderHandler::OnPopupSize(CefRefPtr<CefBrowser>, const CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  if (rect.width <= 0 || rect.height <= 0) return;
  m_clampedPopupRect = ClampToView(rect, viewRect.width, viewRect.height);
}

// The first frame is copied whole and not announced. While the pixel
// memory cannot be mapped, nothing is written or announced, and each paint
// tries again.
void CBrRenderHandler::OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirtyRects,
                               const void* buffer, int width, int height) {
  CEF_REQUIRE_UI_THREAD();
  const SourcePixels frame{buffer, width, height};
  if (!m_pixels) {
    if (MapPixelMemory()) CopyPixelBlock(frame, CefRect(0, 0, width, height), ViewPixels(), CefPoint());
    return;
  }
  if (type == PET_VIEW && !CopyDirtyRects(frame, dirtyRects)) return;
  if (type == PET_POPUP) {
    const CefRect& popup = m_clampedPopupRect;
    CopyPixelBlock(frame, CefRect(0, 0, popup.width, popup.height), ViewPixels(), CefPoint(popup.x, popup.y));
  }
  FramePaintedSignal()(browserId);
  PostMessageW(HostWindowOf(browser), kFramePaintedMessage, 0, kFramePaintedLParam);
}

// The parent gets the type, not the handle: cursor handles are this
// process's own.
void CBrRenderHandler::OnCursorChange(CefRefPtr<CefBrowser>, CefCursorHandle, CursorType type,
                                      const CefCursorInfo&) {
  CEF_REQUIRE_UI_THREAD();
  CursorChangedSignal()(browserId, type);
}

bool CBrRenderHandler::MapPixelMemory() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kBitmapSide;
  info.bmiHeader.biHeight = kBitmapSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, m_mapping, 0);
  m_pixels = m_bitmap ? static_cast<uint8_t*>(bits) : nullptr;
  return m_pixels != nullptr;
}

TargetPixels CBrRenderHandler::ViewPixels() const {
  const int64_t width = std::max(0, viewRect.width);
  const int64_t rowsThatFit = width ? static_cast<int64_t>(kPixelMemoryBytes) / (width * 4) : 0;
  const int64_t rows = std::min<int64_t>(std::max(0, viewRect.height), rowsThatFit);
  return {m_pixels, static_cast<int>(width), static_cast<int>(rows)};
}

bool CBrRenderHandler::CopyDirtyRects(const SourcePixels& frame, const RectList& dirtyRects) {
  const TargetPixels view = ViewPixels();
  for (const CefRect& rect : dirtyRects) {
    if (TouchesPopup(rect)) return false;
    CopyPixelBlock(frame, rect, view, CefPoint(rect.x, rect.y));
  }
  return true;
}

// An empty or hidden popup touches nothing.
bool CBrRenderHandler::TouchesPopup(const CefRect& rect) const {
  RECT overlap;
  const RECT dirty = ToRECT(rect);
  const RECT popup = ToRECT(m_clampedPopupRect);
  return IntersectRect(&overlap, &dirty, &popup) != FALSE;
}
