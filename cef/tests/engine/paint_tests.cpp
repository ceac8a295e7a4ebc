// Frames of windowless browsers: pixels, changed rectangles, transparency
// and resizing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/engine_session.h"
#include "support/near_colour.h"
#include "support/test_client.h"
#include "support/test_server.h"

namespace cef_tests {
namespace {

using testing_support::NearColour;
using testing_support::TestServer;
using testing_support::UnusedPort;

bool WaitForPixel(TestClient& client, int x, int y, uint32_t argb, int tolerance = 0) {
  return PumpUntil([&] { return client.paints > 0 && NearColour(client.Pixel(x, y), argb, tolerance); });
}

TEST(PaintTest, ATransparentPageKeepsItsAlphaPremultiplied) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/plain.html"), true);
  ASSERT_TRUE(WaitForPixel(*client, 50, 50, 0xFFFF0000)) << std::hex << client->Pixel(50, 50);
  EXPECT_EQ(400, client->frameWidth);
  EXPECT_EQ(300, client->frameHeight);
  EXPECT_EQ(0xFF00FF00u, client->Pixel(50, 150));
  // Half-transparent blue, premultiplied: blue as strong as its alpha.
  const uint32_t blue = client->Pixel(150, 50);
  EXPECT_TRUE(NearColour(blue, 0x80000080, 2)) << std::hex << blue;
  // Nothing drawn: nothing at all.
  EXPECT_EQ(0u, client->Pixel(300, 250));
  EXPECT_TRUE(client->AllOnExpectedThread());
  EXPECT_EQ(0, client->Count("PaintOffThread"));
  CloseTestBrowser(client, browser);
}

bool AllPixelsAre(const std::vector<uint8_t>& bgra, uint32_t argb) {
  for (size_t i = 0; i < bgra.size(); i += 4) {
    uint32_t pixel;
    std::memcpy(&pixel, &bgra[i], 4);
    if (pixel != argb) return false;
  }
  return !bgra.empty();
}

// The first frame is the empty document at the view size, before the page
// can show: a still page that shows at once is still a paint of its own,
// the second, in either kind of painting.
TEST(PaintTest, TheFirstFrameIsTheEmptyDocumentAndAStillPageFollowsIt) {
  const struct {
    bool transparent;
    uint32_t empty;
  } cases[] = {{true, 0}, {false, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transparent);
    CefRefPtr<TestClient> client = new TestClient();
    CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/opaque.html"), c.transparent);
    ASSERT_TRUE(WaitForPixel(*client, 50, 50, 0xFFFF0000, 8)) << std::hex << client->Pixel(50, 50);
    ASSERT_GE(client->paints, 2);
    EXPECT_EQ(std::vector<CefRect>{CefRect(0, 0, 400, 300)}, client->dirtyHistory[0]);
    EXPECT_TRUE(AllPixelsAre(client->firstFrame, c.empty));
    CloseTestBrowser(client, browser);
  }
}

// A painting thread held up for seconds while the page animates: then one
// frame, the current one, with every rectangle that changed meanwhile, and
// no backlog of the frames it missed.
TEST(PaintTest, AHeldUpPaintGetsTheNewestFrameWithEverythingThatChanged) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/moving.html"), true);
  ASSERT_TRUE(PumpUntil([&] { return client->paints >= 5; }));
  const unsigned kHoldMs = 2000;
  client->holdNextPaintMs = kHoldMs;
  const int before = client->paints;
  ASSERT_TRUE(PumpUntil([&] { return client->holdNextPaintMs == 0 && client->paints > before + 1; }));
  const unsigned long long released = client->paintTicks[before] + kHoldMs;
  PumpFor(300);
  // The page moves 20 times a second: 300 ms hold some 6 paints, and the
  // 40 frames the engine sent while the thread was held are not among them.
  int soon = 0;
  for (unsigned long long tick : client->paintTicks) soon += tick >= released && tick < released + 300;
  EXPECT_LE(soon, 15);
  EXPECT_TRUE(client->composed == client->pixels) << "the dirty rectangles missed a change";
  CloseTestBrowser(client, browser);
}

TEST(PaintTest, AnOpaquePageComesOpaqueWithItsColours) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/opaque.html"), false);
  // JPEG at high quality: within a few levels of the page's colours.
  ASSERT_TRUE(WaitForPixel(*client, 50, 50, 0xFFFF0000, 8)) << std::hex << client->Pixel(50, 50);
  EXPECT_TRUE(NearColour(client->Pixel(150, 50), 0xFF0000FF, 8)) << std::hex << client->Pixel(150, 50);
  EXPECT_TRUE(NearColour(client->Pixel(300, 250), 0xFFFFFFFF, 8)) << std::hex << client->Pixel(300, 250);
  CloseTestBrowser(client, browser);
}

TEST(PaintTest, ATransparentBrowserOnAnOpaquePageTakesJpegUntilThePageTurnsTransparent) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/turns-transparent.html"), true);
  // Red and blue columns one pixel wide come exact in PNG and mixed in
  // JPEG, which halves the colour resolution.
  auto checkerBlurred = [&] {
    for (int x = 0; x < 8; ++x) {
      const uint32_t pixel = client->Pixel(x, 10);
      if (((pixel >> 16) & 0xFF) > 64 && (pixel & 0xFF) > 64) return true;
    }
    return false;
  };
  ASSERT_TRUE(WaitForPixel(*client, 300, 250, 0xFFFFFFFF, 8));
  EXPECT_TRUE(PumpUntil([&] { return client->paints > 0 && checkerBlurred(); }, 8000))
      << "the opaque page stayed in PNG";
  browser->GetMainFrame()->ExecuteJavaScript("goTransparent()", "", 0);
  ASSERT_TRUE(PumpUntil([&] { return client->title == "transparent now"; }));
  // Within the probe's second and a frame, alpha is back where nothing is.
  EXPECT_TRUE(PumpUntil([&] { return client->Pixel(300, 250) == 0; }, 5000)) << std::hex << client->Pixel(300, 250);
  // The box shows on the transparent page (the engine may first send a frame
  // of the page without it, as its layers change).
  EXPECT_TRUE(PumpUntil([&] { return NearColour(client->Pixel(110, 110), 0xFFFF0000, 2); }, 3000))
      << std::hex << client->Pixel(110, 110);
  CloseTestBrowser(client, browser);
}

TEST(PaintTest, ASmallChangeRepaintsASmallRectangle) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/moving.html"), true);
  ASSERT_TRUE(PumpUntil([&] { return client->paints >= 8; })) << client->paints;
  // The first frame is whole; later ones cover only where the box moved.
  ASSERT_FALSE(client->dirtyHistory.front().empty());
  const CefRect& first = client->dirtyHistory.front()[0];
  EXPECT_EQ(CefRect(0, 0, 400, 300), first);
  for (size_t i = 3; i < client->dirtyHistory.size(); ++i) {
    int area = 0;
    for (const auto& rect : client->dirtyHistory[i]) {
      area += rect.width * rect.height;
      EXPECT_LE(rect.y + rect.height, 64) << "frame " << i;
    }
    EXPECT_GT(area, 0) << "frame " << i;
    EXPECT_LT(area, 400 * 300 / 10) << "frame " << i;
  }
  CloseTestBrowser(client, browser);
}

TEST(PaintTest, WasResizedAsksTheViewAgainAndPaintsTheNewSize) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/plain.html"), true);
  ASSERT_TRUE(WaitForPixel(*client, 50, 50, 0xFFFF0000));
  client->viewWidth = 640;
  client->viewHeight = 480;
  browser->GetHost()->WasResized();
  ASSERT_TRUE(PumpUntil([&] { return client->frameWidth == 640 && client->frameHeight == 480; }))
      << client->frameWidth << "x" << client->frameHeight;
  EXPECT_EQ(0xFFFF0000u, client->Pixel(50, 50));
  // The first frame of the new size is whole (later ones may be partial).
  const auto firstOfNewSize = std::find(client->sizeHistory.begin(), client->sizeHistory.end(), CefSize(640, 480));
  ASSERT_NE(firstOfNewSize, client->sizeHistory.end());
  EXPECT_EQ(std::vector<CefRect>{CefRect(0, 0, 640, 480)},
            client->dirtyHistory[firstOfNewSize - client->sizeHistory.begin()]);
  CloseTestBrowser(client, browser);
}

TEST(PaintTest, AViewWithoutSizePaintsNothingUntilSized) {
  CefRefPtr<TestClient> client = new TestClient();
  client->viewWidth = 0;
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/plain.html"), true);
  ASSERT_TRUE(WaitForLoadEnd(*client));
  PumpFor(500);
  EXPECT_EQ(0, client->paints);
  client->viewWidth = 200;
  browser->GetHost()->WasResized();
  // A page that does not change still gets its first frame.
  ASSERT_TRUE(WaitForPixel(*client, 50, 50, 0xFFFF0000));
  EXPECT_EQ(200, client->frameWidth);
  CloseTestBrowser(client, browser);
}

}  // namespace
}  // namespace cef_tests
