#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "include/internal/cef_types_wrappers.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/frames/frame_mailbox.h"
#include "runtime/frames/frame_pipeline.h"

namespace cef_runtime {

class BrowserImpl;

// The view of a windowless browser: its size on the page, the page's
// screencast, and the decoded frames handed to CefRenderHandler::OnPaint
// on TID_UI. The screencast sends JPEG for opaque pages (JPEG at high
// quality keeps their pixels visibly the same at a fraction of PNG's cost
// to the engine) and PNG where the page may be transparent. A browser with
// transparent painting starts with PNG; once its frames have been opaque
// for a while it takes JPEG, and a PNG screenshot of the view every second
// tells when the page has become transparent again.
//
// The first frame of a browser is its empty document at the view size,
// painted when the view first has a size, before any page can show. The
// engine's frames follow it; at most one of them waits for TID_UI (the
// newest, with everything that changed since the last paint), so a
// painting thread held up for minutes costs no memory and then paints the
// current picture at once.
class PageView {
 public:
  explicit PageView(BrowserImpl* browser);

  // On TID_UI: asks the render handler for the view and screen, gives the
  // page that size and (re)starts the screencast.
  void Resize();
  void SetHidden(bool hidden);
  // The next frame is painted whole, even when the page does not repaint.
  void Invalidate();
  // The same, asked again until a frame has come: what a popup covered
  // is painted again.
  void Repaint();
  // On TID_UI, when the browser ends: no paint follows.
  void Stop();
  // On TID_UI, when the page has gone with its engine: its screencast went
  // with it; the next Resize starts one on the new page, in the format of
  // a new browser.
  void OnPageLost();
  // On the reader thread.
  void OnScreencastFrame(Json& params);
  // The device pixels per view pixel the page was last given.
  float Scale() const { return scale_; }

 private:
  // Sized, not hidden and not stopped: frames are wanted.
  bool Showing() const;
  void StartScreencast();
  // On the pipeline's delivery thread.
  void Deliver(std::shared_ptr<const cef_frames::PaintedFrame> frame);
  // On TID_UI: the frame waiting in the mailbox, if any.
  void PaintWaiting();
  void PaintEmptyDocument();
  // False when nothing was painted: stopped, hidden, no render handler, or
  // a frame of another size than the view's.
  bool Paint(const cef_frames::PaintedFrame& frame, const std::vector<cef_frames::Rect>& dirty);
  // Makes sure that a frame is painted: restarts the screencast when none
  // has come after `waitMs`, and again, waiting longer each time.
  void PaintSoon(int64_t waitMs);
  // The view's current picture, taken as a frame of its own.
  void PaintScreenshot();
  void ChooseFormat(bool opaqueFrame);
  void ProbeTransparency();
  // On a worker of the pipeline: the probe's image is decoded.
  void OnInspected(bool opaque);
  void OnProbe(bool opaque);

  BrowserImpl* const browser_;
  std::atomic<uint64_t> sequence_{0};
  std::atomic<bool> stopped_{false};
  // Written on TID_UI, read by the reader thread too.
  std::atomic<float> scale_{1};
  // Reader thread only: the scroll offset last sent to TID_UI.
  double castScrollX_ = 0;
  double castScrollY_ = 0;
  // TID_UI only:
  int pixelWidth_ = 0;  // the device pixels of the view
  int pixelHeight_ = 0;
  bool hidden_ = false;
  bool casting_ = false;
  bool jpeg_ = false;      // the screencast's format
  int opaqueFrames_ = 0;   // opaque PNG frames in a row
  bool probing_ = false;   // a probe is on its way
  uint64_t paints_ = 0;       // of the engine's frames
  bool emptyPainted_ = false;  // the first frame: the empty document
  // Thread-safe: from the delivery thread to TID_UI.
  cef_frames::FrameMailbox mailbox_;
  // Last, so that it stops before the fields it uses go.
  std::unique_ptr<cef_frames::FramePipeline> pipeline_;
};

}  // namespace cef_runtime
