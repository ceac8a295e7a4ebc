#include "runtime/browser/page_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/browser/view_metrics.h"
#include "runtime/threads/reader_thread.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

// Measured against 90 in interleaved runs: the same frame rates, a sixth
// less of the engine's CPU and a fifth less of the host's per heavy
// 1280x720 frame, no difference on light pages.
constexpr int kJpegQuality = 80;
// Opaque PNG frames in a row after which a transparent-painting browser
// takes JPEG, and how often it then looks for transparency.
constexpr int kOpaqueFramesForJpeg = 3;
constexpr int64_t kProbeIntervalMs = 1000;
// A page that shows nothing new after being sized still gets its first
// frame: when none has come after this long, the screencast is restarted,
// and again, waiting longer each time (a busy engine may take seconds to
// take a new size), until a frame comes.
constexpr int64_t kFirstFrameWaitMs = 300;
constexpr int64_t kFirstFrameLongestWaitMs = 2000;

}  // namespace

PageView::PageView(BrowserImpl* browser)
    : browser_(browser), jpeg_(browser->WindowInfo().transparent_painting_enabled == 0) {
  pipeline_ = std::make_unique<cef_frames::FramePipeline>(
      browser->BrowserSettings().windowless_frame_rate,
      [this](std::shared_ptr<const cef_frames::PaintedFrame> frame) { Deliver(std::move(frame)); },
      [this](bool opaque) { OnInspected(opaque); });
}

void PageView::Resize() {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  CefRect view;
  if (!render || !render->GetViewRect(browser_, view) || view.IsEmpty()) return;
  CefScreenInfo screen;
  screen.device_scale_factor = 1;
  if (!render->GetScreenInfo(browser_, screen) || screen.device_scale_factor <= 0) screen.device_scale_factor = 1;
  CefRect root;
  const bool hasRoot = render->GetRootScreenRect(browser_, root);
  int screenX = 0, screenY = 0;
  render->GetScreenPoint(browser_, 0, 0, screenX, screenY);
  const CefRect& bounds = !CefRect(screen.rect).IsEmpty() ? CefRect(screen.rect) : hasRoot ? root : view;
  const ViewMetrics size = ClampedViewMetrics(view, screen.device_scale_factor, bounds, screenX, screenY);
  scale_ = size.scale;
  Json metrics = {{"width", size.width},        {"height", size.height},
                  {"deviceScaleFactor", size.scale}, {"mobile", false},
                  {"screenWidth", size.screenWidth}, {"screenHeight", size.screenHeight},
                  {"positionX", size.screenX},  {"positionY", size.screenY}};
  browser_->Send("Emulation.setDeviceMetricsOverride", std::move(metrics));
  pixelWidth_ = size.pixelWidth;
  pixelHeight_ = size.pixelHeight;
  if (!emptyPainted_) PaintEmptyDocument();
  Invalidate();
  PaintSoon(kFirstFrameWaitMs);
}

bool PageView::Showing() const { return !hidden_ && !stopped_ && pixelWidth_ > 0; }

void PageView::StartScreencast() {
  if (!Showing()) return;
  Json params = {{"format", jpeg_ ? "jpeg" : "png"},
                 {"maxWidth", pixelWidth_},
                 {"maxHeight", pixelHeight_},
                 {"everyNthFrame", 1}};
  if (jpeg_) params["quality"] = kJpegQuality;
  // A running screencast takes the new size only when started again.
  if (casting_) browser_->Send("Page.stopScreencast", {});
  browser_->Send("Page.startScreencast", std::move(params));
  casting_ = true;
}

void PageView::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden && casting_) {
    browser_->Send("Page.stopScreencast", {});
    casting_ = false;
  } else if (!hidden) {
    if (!emptyPainted_) PaintEmptyDocument();
    Invalidate();
    PaintSoon(kFirstFrameWaitMs);
  }
}

void PageView::Invalidate() {
  if (!Showing()) return;
  // A screencast that starts sends the current picture at once; its
  // frames, not a screenshot, keep every frame in the same form.
  pipeline_->Reset(pixelWidth_, pixelHeight_);
  StartScreencast();
}

void PageView::Repaint() {
  Invalidate();
  PaintSoon(kFirstFrameWaitMs);
}

void PageView::PaintSoon(int64_t waitMs) {
  const uint64_t paintsBefore = paints_;
  const uint64_t framesBefore = sequence_;
  CefRefPtr<BrowserImpl> browser = browser_;
  PostToThread(
      TID_UI,
      [this, browser, paintsBefore, framesBefore, waitMs] {
        if (paints_ != paintsBefore || !Showing()) return;
        // Frames are on their way (a loaded machine paints them late): a
        // screencast started again while its frames were in flight was
        // seen to fall silent for good, its page animating on.
        if (sequence_ != framesBefore) return PaintSoon(waitMs);
        Invalidate();
        // A screencast can stay silent after a quick change between very
        // different sizes, restarts or not; a screenshot still shows the
        // view as it is.
        if (paints_ > 0 && waitMs >= kFirstFrameLongestWaitMs) PaintScreenshot();
        PaintSoon(std::min(waitMs * 2, kFirstFrameLongestWaitMs));
      },
      waitMs);
}

void PageView::PaintScreenshot() {
  CefRefPtr<BrowserImpl> browser = browser_;
  Json params = {{"format", jpeg_ ? "jpeg" : "png"}, {"fromSurface", true}, {"optimizeForSpeed", true}};
  if (jpeg_) params["quality"] = kJpegQuality;
  const int width = pixelWidth_, height = pixelHeight_;
  browser_->Send("Page.captureScreenshot", std::move(params), [this, browser, width, height](const DevToolsReply& reply) {
    if (!reply.ok || stopped_) return;
    cef_frames::EncodedFrame frame;
    frame.sequence = ++sequence_;
    frame.base64 = reply.result.value("data", std::string());
    frame.width = width;
    frame.height = height;
    pipeline_->Push(std::move(frame));
  });
}

void PageView::Stop() {
  CEF_REQUIRE_UI_THREAD();
  stopped_ = true;
  pipeline_->Close();
  if (casting_) browser_->Send("Page.stopScreencast", {});
  casting_ = false;
}

void PageView::OnPageLost() {
  CEF_REQUIRE_UI_THREAD();
  casting_ = false;
  jpeg_ = browser_->WindowInfo().transparent_painting_enabled == 0;
  opaqueFrames_ = 0;
}

void PageView::OnScreencastFrame(Json& params) {
  REQUIRE_READER_THREAD();
  // Acknowledged at once: the engine sends the next frame only then, and
  // decoding must not hold it up.
  browser_->Send("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}});
  if (stopped_) return;
  const Json& metadata = params["metadata"];
  cef_frames::EncodedFrame frame;
  frame.sequence = ++sequence_;
  frame.base64 = std::move(params["data"].get_ref<std::string&>());
  frame.width = static_cast<int>(std::lround(metadata.value("deviceWidth", 0.0) * scale_));
  frame.height = static_cast<int>(std::lround(metadata.value("deviceHeight", 0.0) * scale_));
  frame.timestamp = metadata.value("timestamp", 0.0);
  const double scrollX = metadata.value("scrollOffsetX", 0.0);
  const double scrollY = metadata.value("scrollOffsetY", 0.0);
  pipeline_->Push(std::move(frame));
  if (scrollX == castScrollX_ && scrollY == castScrollY_) return;
  castScrollX_ = scrollX;
  castScrollY_ = scrollY;
  CefRefPtr<BrowserImpl> browser = browser_;
  PostToThread(TID_UI, [this, browser, scrollX, scrollY] {
    if (stopped_) return;
    if (auto render = browser_->RenderHandler()) render->OnScrollOffsetChanged(browser_, scrollX, scrollY);
  });
}

void PageView::Deliver(std::shared_ptr<const cef_frames::PaintedFrame> frame) {
  if (stopped_) return;
  // A frame already on its way takes this one's place and rectangles.
  if (!mailbox_.Put(std::move(frame))) return;
  CefRefPtr<BrowserImpl> browser = browser_;
  PostToThread(TID_UI, [this, browser] { PaintWaiting(); });
}

void PageView::PaintWaiting() {
  CEF_REQUIRE_UI_THREAD();
  const cef_frames::FrameMailbox::Waiting waiting = mailbox_.Take();
  if (!waiting.frame || !Paint(*waiting.frame, waiting.dirty)) return;
  ++paints_;
  ChooseFormat(waiting.frame->opaque);
}

// Posted, as every paint is; it comes before any frame of the engine,
// whose screencast starts only after this.
void PageView::PaintEmptyDocument() {
  CefRefPtr<BrowserImpl> browser = browser_;
  PostToThread(TID_UI, [this, browser] {
    if (emptyPainted_ || paints_ > 0 || !Showing()) return;
    cef_frames::PaintedFrame empty;
    empty.width = pixelWidth_;
    empty.height = pixelHeight_;
    empty.bgra.resize(static_cast<size_t>(empty.width) * empty.height * 4);
    const cef_color_t color = browser_->EmptyDocumentColor();
    for (size_t i = 0; color && i < empty.bgra.size(); i += 4) std::memcpy(&empty.bgra[i], &color, 4);
    emptyPainted_ = Paint(empty, {cef_frames::Rect(0, 0, empty.width, empty.height)});
  });
}

bool PageView::Paint(const cef_frames::PaintedFrame& frame, const std::vector<cef_frames::Rect>& dirty) {
  // A frame of the size before a resize is not shown; the new size's first
  // frame is whole.
  if (stopped_ || hidden_ || frame.width != pixelWidth_ || frame.height != pixelHeight_) return false;
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  if (!render) return false;
  render->OnPaint(browser_, PET_VIEW, dirty, frame.bgra.data(), frame.width, frame.height);
  return true;
}

void PageView::ChooseFormat(bool opaqueFrame) {
  if (jpeg_ || !browser_->WindowInfo().transparent_painting_enabled) return;
  opaqueFrames_ = opaqueFrame ? opaqueFrames_ + 1 : 0;
  if (opaqueFrames_ < kOpaqueFramesForJpeg) return;
  jpeg_ = true;
  StartScreencast();
  ProbeTransparency();
}

void PageView::ProbeTransparency() {
  if (!jpeg_ || probing_ || stopped_) return;
  probing_ = true;
  CefRefPtr<BrowserImpl> browser = browser_;
  PostToThread(
      TID_UI,
      [this, browser] {
        if (stopped_ || !jpeg_) {
          probing_ = false;
          return;
        }
        // The view as it is, without a clip: a clip (or a scale) makes the
        // engine re-lay the page out for the shot, and a screencast frame
        // taken meanwhile shows the page shrunk into a corner. Decoded
        // beside the frames, not on the reader thread.
        browser_->Send("Page.captureScreenshot", {{"format", "png"}, {"fromSurface", true}, {"optimizeForSpeed", true}},
                       [this, browser](const DevToolsReply& reply) {
                         if (reply.ok) return pipeline_->Inspect(reply.result.value("data", std::string()));
                         PostToThread(TID_UI, [this, browser] { OnProbe(true); });
                       });
      },
      kProbeIntervalMs);
}

void PageView::OnInspected(bool opaque) {
  if (stopped_) return;
  CefRefPtr<BrowserImpl> browser = browser_;
  PostToThread(TID_UI, [this, browser, opaque] { OnProbe(opaque); });
}

void PageView::OnProbe(bool opaque) {
  probing_ = false;
  if (stopped_ || !jpeg_) return;
  if (!opaque) {
    jpeg_ = false;
    opaqueFrames_ = 0;
    Invalidate();
    return;
  }
  ProbeTransparency();
}

}  // namespace cef_runtime
