#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// One browser as the parent shows it: its view in the window's client
// area, the pixel memory the host paints it into, and what the host last
// told of it. Used on the window's thread only.
class BrowserView {
 public:
  // Creates the browser's named pixel memory ("CEF_BROWSER_FILEMAPIING_<id>").
  explicit BrowserView(int32_t id);
  ~BrowserView();
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  bool HasPixelMemory() const { return m_pixels != nullptr; }
  // CMD_CREATE_BROWSER has been sent for it: the host knows its view.
  bool requested = false;
  int32_t Id() const { return m_id; }
  const RECT& View() const { return m_view; }
  bool Contains(POINT client) const { return PtInRect(&m_view, client) != FALSE; }

  // A new view; true when it changed. The host paints at the new width
  // once it has been told, so until its next frame the memory holds rows
  // of the old width, and the view shows the last image drawn.
  bool Place(const RECT& view);
  // NTF_FRAME_PAINTED: a frame at the current width is in the memory.
  void OnFramePainted() { m_framePending = m_hasFrame = true; }
  // The paint message 0xF700: invalidates the view when a frame came.
  void InvalidateIfPainted(HWND window);
  // Draws the part of the view within `area` of the client area.
  void Paint(HDC dc, const RECT& area);

  // What the host reported: the cursor type of NTF_CURSOR_CHANGED and the
  // page title of NTF_TITLE_CHANGED.
  int cursorType = 0;
  std::wstring title;
  // The URL the parent last loaded in it (UTF-8): the channel tells of no
  // other address change.
  std::string url;

 private:
  void Compose();

  const int32_t m_id;
  HANDLE m_mapping = nullptr;
  const uint32_t* m_pixels = nullptr;  // premultiplied BGRA rows at the view width
  RECT m_view{};
  bool m_hasFrame = false;      // the memory holds a frame at the view's width
  bool m_framePending = false;  // painted since the last paint message
  // The last image drawn: the memory's pixels over white.
  std::vector<uint32_t> m_image;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
};
