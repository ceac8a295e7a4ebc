// Browsing through the channel: creating browsers, loading, painting into
// the parent's pixel memory, sizing, reloading and closing.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/test_server.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class Browsing : public SharedHost {};

// How often the server was asked for `path`.
size_t RequestsOf(const std::string& path) {
  const std::string all = "\n" + TestServer::Get().Requests() + "\n";
  size_t count = 0;
  for (size_t at = all.find("\n" + path + "\n"); at != std::string::npos; at = all.find("\n" + path + "\n", at + 1)) {
    ++count;
  }
  return count;
}

bool LoadedWith(const std::optional<ChannelRecord>& end, int succeeded, int status, int error) {
  return end && end->param1 == succeeded && end->param2 == status && end->x == error;
}

TEST_F(Browsing, CreatedBrowserPaintsThePageIntoThePixelMemory) {
  TestParent& parent = host_->Parent();
  ASSERT_TRUE(host_->CreateBrowser(7, 10, 20, 400, 300));
  // A windowless browser's host window is the parent window.
  const std::vector<Received> created = parent.AllReceived();
  const auto record = std::find_if(created.begin(), created.end(), [](const Received& r) {
    return r.id == NTF_BROWSER_CREATED && r.Record().browserId == 7;
  });
  ASSERT_NE(record, created.end());
  EXPECT_EQ(record->Record().param1, static_cast<int32_t>(reinterpret_cast<intptr_t>(parent.Window())));

  EXPECT_TRUE(LoadedWith(host_->Load(7, TestServer::Get().Url("/colors.html")), 1, 200, 0));
  // Rows are packed at the view width: 400 pixels.
  EXPECT_TRUE(host_->WaitForPixel(7, 100, 75, 400, kRed));
  EXPECT_EQ(host_->Pixel(7, 300, 75, 400), kGreen);
  EXPECT_EQ(host_->Pixel(7, 100, 225, 400), kBlue);
  EXPECT_EQ(host_->Pixel(7, 300, 225, 400), kWhite);
  EXPECT_EQ(host_->Pixel(7, 199, 149, 400), kRed);
  EXPECT_EQ(host_->Pixel(7, 200, 150, 400), kWhite);
}

TEST_F(Browsing, EveryFrameAfterTheFirstIsNotifiedAndPosted) {
  TestParent& parent = host_->Parent();
  ASSERT_TRUE(host_->CreateBrowser(8, 0, 0, 300, 200));
  ASSERT_TRUE(host_->Load(8, TestServer::Get().Url("/halves.html")));
  ASSERT_TRUE(host_->WaitForPixel(8, 10, 10, 300, kRed));
  // The paint message carries no browser id: start from a quiet channel, so
  // that no frame of before is half in the count.
  ASSERT_TRUE(parent.WaitForQuiet(500));
  parent.Clear();
  // A new page repaints: its frames come as NTF_FRAME_PAINTED, each followed
  // by the paint message 0xF700 (wParam 0, lParam 100).
  ASSERT_TRUE(host_->Load(8, TestServer::Get().Url("/colors.html")));
  auto frame = parent.WaitFor(NTF_FRAME_PAINTED, 10000, ForBrowser(8));
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->IsFullRecord());
  auto posted = parent.WaitForPosted(kFramePaintedMessage);
  ASSERT_TRUE(posted);
  EXPECT_GT(posted->sequence, frame->sequence);
  EXPECT_EQ(posted->wParam, 0u);
  EXPECT_EQ(posted->lParam, kFramePaintedLParam);
  // One paint message for every notified frame, no more.
  ASSERT_TRUE(parent.WaitForQuiet(500));
  size_t paintMessages = 0;
  for (const Posted& p : parent.AllPosted()) paintMessages += p.message == kFramePaintedMessage;
  EXPECT_EQ(paintMessages, parent.CountOf(NTF_FRAME_PAINTED));
}

TEST_F(Browsing, LoadEndsReportTheirOwnStatusAndError) {
  ASSERT_TRUE(host_->CreateBrowser(9, 0, 0, 200, 100));
  EXPECT_TRUE(LoadedWith(host_->Load(9, TestServer::Get().Url("/colors.html")), 1, 200, 0));
  EXPECT_TRUE(LoadedWith(host_->Load(9, TestServer::Get().Url("/status/404")), 0, 404, 0));
  const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::UnusedPort()) + "/";
  const auto failed = host_->Load(9, refused);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->param1, 0);
  EXPECT_EQ(failed->x, -102);  // ERR_CONNECTION_REFUSED
  // A later good load carries no old error.
  EXPECT_TRUE(LoadedWith(host_->Load(9, TestServer::Get().Url("/colors.html")), 1, 200, 0));
}

TEST_F(Browsing, MovingTheBrowserResizesItsView) {
  ASSERT_TRUE(host_->CreateBrowser(10, 0, 0, 400, 300));
  ASSERT_TRUE(host_->Load(10, TestServer::Get().Url("/halves.html")));
  ASSERT_TRUE(host_->WaitForPixel(10, 250, 10, 400, kGreen));
  host_->Parent().Send(cmd::MoveBrowser(10, 5, 5, 300, 100));
  // At 300 pixels wide the halves meet at 150, and rows are 300 pixels long.
  // (At the old width, this pixel's offset lay in the green half.)
  EXPECT_TRUE(host_->WaitForPixel(10, 140, 50, 300, kRed));
  EXPECT_EQ(host_->Pixel(10, 160, 50, 300), kGreen);
  EXPECT_EQ(host_->Pixel(10, 299, 99, 300), kGreen);
  EXPECT_EQ(host_->Pixel(10, 0, 0, 300), kRed);
}

// Browsers with the largest views the pixel memory holds (frames of 41 MB,
// beyond what is kept to compare with the next frame) share the frame
// budget: each paints its view whole and correct, and again after a new
// size.
TEST_F(Browsing, BrowsersWithTheLargestViewsAllPaintWhole) {
  constexpr int32_t kIds[] = {20, 21, 22};
  for (const int32_t id : kIds) {
    ASSERT_TRUE(host_->CreateBrowser(id, 0, 0, 3200, 3200));
    ASSERT_TRUE(host_->Load(id, TestServer::Get().Url("/halves.html")));
  }
  for (const int32_t id : kIds) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(host_->WaitForPixel(id, 3199, 3199, 3200, kGreen, 60000));
    EXPECT_EQ(host_->Pixel(id, 0, 0, 3200), kRed);
    EXPECT_EQ(host_->Pixel(id, 1599, 3199, 3200), kRed);
    EXPECT_EQ(host_->Pixel(id, 1600, 0, 3200), kGreen);
  }
  for (const int32_t id : kIds) host_->Parent().Send(cmd::MoveBrowser(id, 0, 0, 2560, 4000));
  for (const int32_t id : kIds) {
    SCOPED_TRACE(id);
    // At 2560 wide the halves meet at 1280; row 3999 is the last that fits.
    EXPECT_TRUE(host_->WaitForPixel(id, 1279, 3999, 2560, kRed, 60000));
    EXPECT_EQ(host_->Pixel(id, 1280, 3999, 2560), kGreen);
    EXPECT_EQ(host_->Pixel(id, 2559, 0, 2560), kGreen);
  }
  for (const int32_t id : kIds) host_->Parent().Send(cmd::CloseBrowser(id));
}

// No size the parent sends ends the engine: after each of these the
// browser still takes a sensible size, paints it and loads pages.
TEST_F(Browsing, NoSizeFromTheParentEndsTheEngine) {
  ASSERT_TRUE(host_->CreateBrowser(14, 0, 0, 400, 300));
  ASSERT_TRUE(host_->Load(14, TestServer::Get().Url("/halves.html")));
  const struct {
    int32_t x, y, width, height;
  } sizes[] = {{0, 0, 100000, 100000},
               {0, 0, 65536, 65536},
               {0, 0, 0, 0},
               {0, 0, -5, -7},
               {0, 0, 3201, 3201},
               {0, 0, 1, INT_MAX},
               {0, 0, INT_MAX, INT_MAX},
               {INT_MAX - 10, INT_MAX - 10, 300, 100},
               {INT_MIN, INT_MIN, 300, 100}};
  for (const auto& size : sizes) {
    host_->Parent().Send(cmd::MoveBrowser(14, size.x, size.y, size.width, size.height));
    // Time for the engine to act on the size (a frame, when it paints one).
    host_->Parent().WaitFor(NTF_FRAME_PAINTED, 2000, ForBrowser(14));
  }
  host_->Parent().Send(cmd::MoveBrowser(14, 5, 5, 300, 100));
  // Repainted this often, the opaque page comes as JPEG.
  EXPECT_TRUE(host_->WaitForColour(14, 140, 50, 300, kRed));
  EXPECT_TRUE(host_->WaitForColour(14, 160, 50, 300, kGreen));
  EXPECT_TRUE(LoadedWith(host_->Load(14, TestServer::Get().Url("/colors.html")), 1, 200, 0));
}

TEST_F(Browsing, ReloadLoadsThePageAgainWithAndWithoutTheCache) {
  ASSERT_TRUE(host_->CreateBrowser(11, 0, 0, 200, 100));
  const std::string page = "/colors.html?reload";
  ASSERT_TRUE(host_->Load(11, TestServer::Get().Url(page)));
  for (bool ignoreCache : {false, true}) {
    const size_t before = RequestsOf(page);
    host_->Parent().Send(cmd::Reload(11, ignoreCache));
    EXPECT_TRUE(host_->Parent().WaitFor(NTF_LOAD_END, 10000, ForBrowser(11)))
        << ignoreCache;
    EXPECT_EQ(RequestsOf(page), before + 1) << ignoreCache;
  }
}

TEST_F(Browsing, ClosedBrowsersAndUnknownIdsDoNothing) {
  TestParent& parent = host_->Parent();
  ASSERT_TRUE(host_->CreateBrowser(12, 0, 0, 200, 100));
  ASSERT_TRUE(host_->Load(12, TestServer::Get().Url("/colors.html")));
  parent.Send(cmd::CloseBrowser(12));
  Sleep(500);
  parent.Clear();
  parent.Send(cmd::LoadUrl(12, TestServer::Get().Url("/halves.html")));
  parent.Send(cmd::LoadUrl(99, TestServer::Get().Url("/halves.html")));
  parent.Send(cmd::Reload(99, false));
  parent.Send(cmd::MoveBrowser(98, 0, 0, 10, 10));  // makes a tab without a browser
  parent.Send(cmd::InputEvent(98, WM_LBUTTONDOWN, MK_LBUTTON, 0));
  EXPECT_FALSE(parent.WaitFor(NTF_LOAD_END, 2000));
  EXPECT_EQ(parent.CountOf(NTF_FRAME_PAINTED), 0u);
  // The host still answers.
  ASSERT_TRUE(host_->CreateBrowser(13, 0, 0, 200, 100));
  EXPECT_TRUE(LoadedWith(host_->Load(13, TestServer::Get().Url("/colors.html")), 1, 200, 0));
}

}  // namespace
