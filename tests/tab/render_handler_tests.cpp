// Painting into the parent's pixel memory: a real named mapping created by
// a test parent, its real window for the posted 0xF700, the real signals.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "channel/channel_record.h"
#include "support/cef_threads.h"
#include "tab/br_render_handler.h"
#include "tests/parent/test_parent.h"
#include "tests/tab/fake_browser.h"
#include "tests/tab/signal_log.h"
#include "tests/tab/test_image.h"

namespace tab_tests {
namespace {

using test_parent::PixelMemory;
using test_parent::Posted;
using test_parent::TestParent;

constexpr int kId = 7;
constexpr uint8_t kUntouched = 0xCD;
// Past the 40,960,000 bytes the host may use, the parent's mapping has this
// much more, which must stay as it was.
constexpr size_t kSlack = 65536;
constexpr UINT kMarker = WM_USER + 77;

bool Inside(const CefRect& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

bool AllBytesAre(const uint8_t* bytes, size_t count, uint8_t value) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

class RenderHandlerTest : public ::testing::Test {
 protected:
  explicit RenderHandlerTest(size_t mappingBytes = kPixelMemoryBytes + kSlack)
      : memory(parent.CreatePixelMemory(kId, mappingBytes)) {
    memset(memory.Data(), kUntouched, memory.Size());
  }

  void Paint(CefRenderHandler::PaintElementType type, const TestImage& image, const std::vector<CefRect>& dirty) {
    handler->OnPaint(browser, type, dirty, image.Data(), image.Width(), image.Height());
  }
  void PaintView(const TestImage& image, const std::vector<CefRect>& dirty) { Paint(PET_VIEW, image, dirty); }
  // The first paint, which maps the memory and announces nothing.
  void PaintFirst(const TestImage& image) {
    PaintView(image, {CefRect(0, 0, image.Width(), image.Height())});
    signals.Clear();
    PaintMessages();
  }

  // The 0xF700 messages that reached the parent window since the last call.
  // A marker posted after them shows that no other is on its way.
  std::vector<Posted> PaintMessages() {
    PostMessageW(parent.Window(), kMarker, 0, 0);
    EXPECT_TRUE(parent.WaitForPosted(kMarker));
    std::vector<Posted> paints;
    while (auto posted = parent.WaitForPosted(kFramePaintedMessage, 0)) paints.push_back(*posted);
    return paints;
  }
  bool Announced() { return signals.Lines() == std::vector<std::string>{"FramePainted 7"} && PaintMessages().size() == 1; }
  bool Silent() { return signals.Lines().empty() && PaintMessages().empty(); }

  testing_support::CefThreads threads;
  TestParent parent;
  PixelMemory& memory;
  CefRefPtr<FakeBrowser> browser = new FakeBrowser(parent.Window());
  CefRefPtr<CBrRenderHandler> handler = new CBrRenderHandler(kId);
  SignalLog signals;
};

TEST_F(RenderHandlerTest, FirstPaintCopiesTheWholeFrameUnannouncedAndTheSecondIsAnnounced) {
  handler->SetViewRect(CefRect(10, 20, 800, 600));
  TestImage first(800, 600, 1), second(800, 600, 2);
  PaintView(first, {CefRect(0, 0, 1, 1)});
  EXPECT_EQ(0, memcmp(memory.Data(), first.Data(), 800 * 600 * 4));
  EXPECT_EQ(kUntouched, memory.Data()[800 * 600 * 4]);
  EXPECT_TRUE(Silent());

  PaintView(second, {CefRect(0, 0, 1, 1)});
  EXPECT_EQ(signals.Lines(), std::vector<std::string>{"FramePainted 7"});
  const std::vector<Posted> posted = PaintMessages();
  ASSERT_EQ(1u, posted.size());
  EXPECT_EQ(0u, posted[0].wParam);
  EXPECT_EQ(100, posted[0].lParam);
  EXPECT_EQ(second.At(0, 0), memory.PixelAt(0, 0, 800));
}

TEST_F(RenderHandlerTest, DirtyRectanglesLandAtTheirPlaceInRowsOfTheViewWidth) {
  handler->SetViewRect(CefRect(5, 5, 300, 200));
  TestImage first(300, 200, 1), second(300, 200, 2);
  PaintFirst(first);
  const std::vector<CefRect> dirty = {CefRect(10, 5, 20, 3), CefRect(100, 150, 50, 50)};
  PaintView(second, dirty);
  EXPECT_EQ("", FirstMismatch(memory, 300, 200, [&](int x, int y) {
              return Inside(dirty[0], x, y) || Inside(dirty[1], x, y) ? second.At(x, y) : first.At(x, y);
            }));
  EXPECT_TRUE(Announced());
}

struct PopupCase {
  const char* name;
  CefRect popup;  // as CEF reports it
  CefRect drawn;  // where it lands in the 200 × 100 view; empty: nowhere
};

// Each row drawn comes from the matching row of the popup image, from its
// first column on.
TEST_F(RenderHandlerTest, PopupsAreMovedIntoTheViewAndCutAtItsEdges) {
  const PopupCase cases[] = {
      {"inside", CefRect(20, 10, 50, 30), CefRect(20, 10, 50, 30)},
      {"left of the view", CefRect(-5, 10, 50, 30), CefRect(0, 10, 50, 30)},
      {"above the view", CefRect(20, -7, 50, 30), CefRect(20, 0, 50, 30)},
      {"past the right edge", CefRect(180, 10, 50, 30), CefRect(180, 10, 20, 30)},
      {"past the bottom edge", CefRect(20, 90, 50, 30), CefRect(20, 90, 50, 10)},
      {"beyond the right edge", CefRect(250, 10, 50, 30), CefRect()},
      {"below the view", CefRect(20, 130, 50, 30), CefRect()},
  };
  handler->SetViewRect(CefRect(0, 0, 200, 100));
  TestImage view(200, 100, 1);
  PaintFirst(view);
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    handler->OnPopupShow(browser, false);
    PaintView(view, {CefRect(0, 0, 200, 100)});
    handler->OnPopupShow(browser, true);
    handler->OnPopupSize(browser, c.popup);
    TestImage popup(c.popup.width, c.popup.height, 3);
    Paint(PET_POPUP, popup, {CefRect(0, 0, c.popup.width, c.popup.height)});
    EXPECT_EQ("", FirstMismatch(memory, 200, 100, [&](int x, int y) {
                return Inside(c.drawn, x, y) ? popup.At(x - c.drawn.x, y - c.drawn.y) : view.At(x, y);
              }));
  }
}

TEST_F(RenderHandlerTest, APopupSizeWithoutAreaKeepsThePopupWhereItWas) {
  handler->SetViewRect(CefRect(0, 0, 200, 100));
  TestImage view(200, 100, 1), popup(50, 30, 3);
  PaintFirst(view);
  handler->OnPopupShow(browser, true);
  handler->OnPopupSize(browser, CefRect(20, 10, 50, 30));
  handler->OnPopupSize(browser, CefRect(0, 0, 0, 30));
  handler->OnPopupSize(browser, CefRect(0, 0, 50, -1));
  Paint(PET_POPUP, popup, {CefRect(0, 0, 50, 30)});
  const CefRect drawn(20, 10, 50, 30);
  EXPECT_EQ("", FirstMismatch(memory, 200, 100, [&](int x, int y) {
              return Inside(drawn, x, y) ? popup.At(x - 20, y - 10) : view.At(x, y);
            }));
}

// While a popup shows, a view paint stops at the first rectangle that
// touches it, so the popup stays on top; once hidden, all is copied again.
TEST_F(RenderHandlerTest, AViewPaintStopsAtAShownPopupAndGoesOnOnceItIsHidden) {
  handler->SetViewRect(CefRect(0, 0, 200, 150));
  TestImage first(200, 150, 1), second(200, 150, 2);
  PaintFirst(first);
  handler->OnPopupShow(browser, true);
  handler->OnPopupSize(browser, CefRect(50, 50, 40, 40));
  const std::vector<CefRect> dirty = {CefRect(0, 0, 10, 10), CefRect(60, 60, 5, 5), CefRect(150, 0, 10, 10)};
  PaintView(second, dirty);
  EXPECT_EQ("", FirstMismatch(memory, 200, 150, [&](int x, int y) {
              return Inside(dirty[0], x, y) ? second.At(x, y) : first.At(x, y);
            }));
  EXPECT_TRUE(Silent());

  handler->OnPopupShow(browser, false);
  PaintView(second, dirty);
  EXPECT_EQ("", FirstMismatch(memory, 200, 150, [&](int x, int y) {
              const bool copied = Inside(dirty[0], x, y) || Inside(dirty[1], x, y) || Inside(dirty[2], x, y);
              return copied ? second.At(x, y) : first.At(x, y);
            }));
  EXPECT_TRUE(Announced());
}

// A view of 4000 × 3000 needs 48,000,000 bytes: only the first 2560 rows
// fit, and nothing is written past them.
TEST_F(RenderHandlerTest, AViewLargerThanThePixelMemoryIsCutAtItsEnd) {
  handler->SetViewRect(CefRect(0, 0, 4000, 3000));
  TestImage first(4000, 3000, 1), second(4000, 3000, 2);
  PaintView(first, {CefRect(0, 0, 4000, 3000)});
  PaintView(second, {CefRect(0, 2550, 4000, 450), CefRect(3990, 0, 10, 3000)});
  EXPECT_EQ("", FirstMismatch(memory, 4000, 2560, [&](int x, int y) {
              return y >= 2550 || x >= 3990 ? second.At(x, y) : first.At(x, y);
            }));
  EXPECT_TRUE(AllBytesAre(memory.Data() + kPixelMemoryBytes, kSlack, kUntouched));
}

// The frame's image ends at the last readable byte: a rectangle reaching
// past it would fault.
TEST_F(RenderHandlerTest, RectanglesReachingPastTheFrameAreCutAtItsEdges) {
  handler->SetViewRect(CefRect(0, 0, 300, 200));
  TestImage first(300, 200, 1), second(300, 200, 2);
  PaintFirst(first);
  PaintView(second, {CefRect(290, 190, 50, 50), CefRect(-10, -10, 20, 20), CefRect(295, 0, 100, 1)});
  const CefRect corner(290, 190, 10, 10), origin(0, 0, 10, 10), edge(295, 0, 5, 1);
  EXPECT_EQ("", FirstMismatch(memory, 300, 200, [&](int x, int y) {
              const bool copied = Inside(corner, x, y) || Inside(origin, x, y) || Inside(edge, x, y);
              return copied ? second.At(x, y) : first.At(x, y);
            }));
  EXPECT_TRUE(AllBytesAre(memory.Data() + 300 * 200 * 4, 4096, kUntouched));
}

// A frame of another size than the view (painted before the engine took
// the new size) is placed at the view width and cut at the view's edges.
TEST_F(RenderHandlerTest, AFrameLargerThanTheViewStaysInsideTheView) {
  handler->SetViewRect(CefRect(0, 0, 300, 200));
  TestImage frame(400, 250, 1), later(400, 250, 2);
  PaintView(frame, {CefRect(0, 0, 400, 250)});
  PaintView(later, {CefRect(250, 150, 150, 100)});
  EXPECT_EQ("", FirstMismatch(memory, 300, 200, [&](int x, int y) {
              return x >= 250 && y >= 150 ? later.At(x, y) : frame.At(x, y);
            }));
  EXPECT_TRUE(AllBytesAre(memory.Data() + 300 * 200 * 4, 400 * 250 * 4, kUntouched));
}

// The popup was placed in a larger view; after the view shrank, only the
// part inside the new view is drawn.
TEST_F(RenderHandlerTest, APopupOutsideAShrunkenViewIsCutAtTheNewEdges) {
  handler->SetViewRect(CefRect(0, 0, 200, 100));
  TestImage view(200, 100, 1), popup(60, 40, 3);
  PaintFirst(view);
  handler->OnPopupShow(browser, true);
  handler->OnPopupSize(browser, CefRect(80, 30, 60, 40));
  handler->SetViewRect(CefRect(0, 0, 100, 50));
  const std::vector<uint8_t> before(memory.Data(), memory.Data() + memory.Size());
  Paint(PET_POPUP, popup, {CefRect(0, 0, 60, 40)});
  for (int y = 30; y < 50; ++y) {
    for (int x = 80; x < 100; ++x) EXPECT_EQ(popup.At(x - 80, y - 30), memory.PixelAt(x, y, 100)) << x << "," << y;
  }
  size_t changed = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const size_t pixel = i / 4;
    const bool drawn = pixel % 100 >= 80 && pixel / 100 >= 30 && pixel / 100 < 50;
    changed += !drawn && before[i] != memory.Data()[i];
  }
  EXPECT_EQ(0u, changed);
}

TEST_F(RenderHandlerTest, ANegativeBrowserIdNamesItsMappingWithAMinusSign) {
  PixelMemory& negative = parent.CreatePixelMemory(-3);
  CefRefPtr<CBrRenderHandler> other = new CBrRenderHandler(-3);
  other->SetViewRect(CefRect(0, 0, 16, 8));
  TestImage frame(16, 8, 1);
  other->OnPaint(browser, PET_VIEW, {CefRect(0, 0, 16, 8)}, frame.Data(), 16, 8);
  EXPECT_EQ(0, memcmp(negative.Data(), frame.Data(), 16 * 8 * 4));
}

TEST_F(RenderHandlerTest, TheViewRectangleIsReportedAtTheOriginOnlyWhenItHasASize) {
  CefRect rect(1, 2, 3, 4);
  EXPECT_FALSE(handler->GetViewRect(browser, rect));
  EXPECT_EQ(CefRect(1, 2, 3, 4), rect);
  for (const CefRect& empty : {CefRect(10, 20, 0, 600), CefRect(10, 20, 800, -1)}) {
    handler->SetViewRect(empty);
    EXPECT_FALSE(handler->GetViewRect(browser, rect));
  }
  handler->SetViewRect(CefRect(10, 20, 800, 600));
  ASSERT_TRUE(handler->GetViewRect(browser, rect));
  EXPECT_EQ(CefRect(0, 0, 800, 600), rect);
}

// A view larger than the pixel memory is reported as the top rows of it
// that fit at its width; one of which not a row fits has no size.
TEST_F(RenderHandlerTest, TheViewRectangleIsWhatThePixelMemoryCanShow) {
  const struct {
    CefRect view;
    bool reported;
    CefRect rect;
  } cases[] = {
      {CefRect(10, 20, 3200, 3200), true, CefRect(0, 0, 3200, 3200)},
      {CefRect(0, 0, 4096, 4096), true, CefRect(0, 0, 4096, 2500)},
      {CefRect(0, 0, 100000, 100000), true, CefRect(0, 0, 100000, 102)},
      {CefRect(0, 0, 1, INT_MAX), true, CefRect(0, 0, 1, 10240000)},
      {CefRect(0, 0, 10240000, 7), true, CefRect(0, 0, 10240000, 1)},
      {CefRect(0, 0, 10240001, 1), false, CefRect()},
      {CefRect(0, 0, INT_MAX, INT_MAX), false, CefRect()},
  };
  for (const auto& c : cases) {
    handler->SetViewRect(c.view);
    CefRect rect;
    EXPECT_EQ(c.reported, handler->GetViewRect(browser, rect)) << c.view.width << "x" << c.view.height;
    EXPECT_EQ(c.rect, rect) << c.view.width << "x" << c.view.height;
  }
}

// Screen positions are the parent window's: the view origin is not added.
TEST_F(RenderHandlerTest, ScreenPositionsAreThoseOfTheParentWindow) {
  handler->SetViewRect(CefRect(10, 20, 800, 600));
  POINT client{5, 6};
  ClientToScreen(parent.Window(), &client);
  int screenX = 0, screenY = 0;
  ASSERT_TRUE(handler->GetScreenPoint(browser, 5, 6, screenX, screenY));
  EXPECT_EQ(client.x, screenX);
  EXPECT_EQ(client.y, screenY);
  RECT window;
  GetWindowRect(parent.Window(), &window);
  CefRect root;
  ASSERT_TRUE(handler->GetRootScreenRect(browser, root));
  EXPECT_EQ(CefRect(window.left, window.top, window.right - window.left, window.bottom - window.top), root);

  CefRefPtr<FakeBrowser> windowless = new FakeBrowser(nullptr);
  EXPECT_FALSE(handler->GetScreenPoint(windowless, 5, 6, screenX, screenY));
  EXPECT_FALSE(handler->GetRootScreenRect(windowless, root));
}

TEST_F(RenderHandlerTest, ACursorChangeReportsTheCursorType) {
  handler->OnCursorChange(browser, LoadCursorW(nullptr, IDC_HAND), CT_HAND, CefCursorInfo());
  EXPECT_EQ(signals.Lines(), std::vector<std::string>{"CursorChanged 7 2"});
}

// Without a named mapping the frames go to memory of the host's own: the
// parent sees no pixels, but every frame is still announced.
TEST_F(RenderHandlerTest, WithoutAMappingFramesAreStillAnnounced) {
  CefRefPtr<CBrRenderHandler> unmapped = new CBrRenderHandler(kId + 1);
  unmapped->SetViewRect(CefRect(0, 0, 16, 8));
  TestImage frame(16, 8, 1);
  unmapped->OnPaint(browser, PET_VIEW, {CefRect(0, 0, 16, 8)}, frame.Data(), 16, 8);
  EXPECT_TRUE(Silent());
  unmapped->OnPaint(browser, PET_VIEW, {CefRect(0, 0, 16, 8)}, frame.Data(), 16, 8);
  EXPECT_EQ(signals.Lines(), std::vector<std::string>{"FramePainted 8"});
  EXPECT_EQ(1u, PaintMessages().size());
}

// A mapping too small for the 3200 × 3200 bitmap cannot be mapped: nothing
// is written to it and nothing is announced, paint after paint.
class SmallMappingTest : public RenderHandlerTest {
 protected:
  SmallMappingTest() : RenderHandlerTest(1 << 20) {}
};

TEST_F(SmallMappingTest, IsNeverWrittenAndNoFrameIsAnnounced) {
  handler->SetViewRect(CefRect(0, 0, 100, 100));
  TestImage frame(100, 100, 1);
  for (int paint = 0; paint < 3; ++paint) PaintView(frame, {CefRect(0, 0, 100, 100)});
  EXPECT_TRUE(AllBytesAre(memory.Data(), memory.Size(), kUntouched));
  EXPECT_TRUE(Silent());
}

}  // namespace
}  // namespace tab_tests
