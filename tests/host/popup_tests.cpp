// The list of a <select> in a windowless browser, composed by the host
// into the browser's pixel memory over the page, driven by forwarded
// input.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "support/test_server.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

// The view at (10, 20) of the parent; the page's select at (20, 30) of
// the view, 120 x 24, so its list opens at (20, 54).
constexpr int kViewX = 10, kViewY = 20, kWidth = 400, kHeight = 300;
constexpr int kListX = 20, kListY = 54;
constexpr uint32_t kHighlight = 0xFF0078D7;

LPARAM At(int viewX, int viewY) { return MAKELPARAM(kViewX + viewX, kViewY + viewY); }

// The page's own pixels may come as JPEG: within a few levels.
bool NearPage(uint32_t pixel) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (((pixel >> shift) & 0xFF) < 0xF6) return false;
  }
  return true;
}

class SelectList : public SharedHost {
 protected:
  void SetUp() override {
    SharedHost::SetUp();
    // A tab lives as long as the host: every test has a browser id of its own.
    m_id = nextId_++;
    ASSERT_TRUE(host_->CreateBrowser(m_id, kViewX, kViewY, kWidth, kHeight));
    ASSERT_TRUE(host_->Load(m_id, TestServer::Get().Url("/select.html")));
    ASSERT_TRUE(WaitForFrame([&] { return NearPage(Pixel(300, 200)); }));
  }
  void TearDown() override { host_->Parent().Send(cmd::CloseBrowser(m_id)); }

  void Click(int viewX, int viewY) {
    host_->Input(m_id, WM_LBUTTONDOWN, MK_LBUTTON, At(viewX, viewY));
    host_->Input(m_id, WM_LBUTTONUP, 0, At(viewX, viewY));
  }
  void Key(WPARAM key) {
    host_->Input(m_id, WM_KEYDOWN, key, 1);
    host_->Input(m_id, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
  }
  uint32_t Pixel(int x, int y) { return host_->Pixel(m_id, x, y, kWidth); }
  // The highlighted row as the pixel memory shows it: its first and last
  // line along the list's left edge; nothing while there is none.
  std::optional<std::pair<int, int>> HighlightedRow() {
    int first = -1, last = -1;
    for (int y = kListY; y < kHeight; ++y) {
      if (Pixel(kListX + 3, y) != kHighlight) continue;
      if (first < 0) first = y;
      last = y;
    }
    if (first < 0) return std::nullopt;
    return std::make_pair(first, last);
  }
  // Waits for a frame (NTF_FRAME_PAINTED) after which `done` holds.
  bool WaitForFrame(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline) {
      if (host_->Parent().WaitFor(NTF_FRAME_PAINTED, 500, ForBrowser(m_id)) && done()) return true;
      if (done()) return true;
    }
    return false;
  }

  static inline int32_t nextId_ = 81;
  int32_t m_id = 0;
};

TEST_F(SelectList, AForwardedClickShowsTheListOverThePageAndAClickChoosesTheThirdItem) {
  EXPECT_FALSE(HighlightedRow());
  Click(30, 40);
  // The list is in the pixel memory under the select, the chosen first
  // option highlighted.
  ASSERT_TRUE(WaitForFrame([&] { return HighlightedRow().has_value(); }));
  const auto [first, last] = *HighlightedRow();
  const int rowHeight = last - first + 1;
  EXPECT_NEAR(kListY + 1, first, 1);
  EXPECT_GT(rowHeight, 10);
  Click(kListX + 30, first + 2 * rowHeight + rowHeight / 2);
  EXPECT_TRUE(host_->WaitForTitle(m_id, "change gamma"));
  // Closed: the page again where the list was.
  EXPECT_TRUE(WaitForFrame([&] { return !HighlightedRow() && NearPage(Pixel(kListX + 3, first)); }));
}

TEST_F(SelectList, ForwardedKeysMoveInTheListAndChoose) {
  Click(30, 40);
  ASSERT_TRUE(WaitForFrame([&] { return HighlightedRow().has_value(); }));
  const int firstRow = HighlightedRow()->first;
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_TRUE(WaitForFrame([&] { return HighlightedRow() && HighlightedRow()->first > firstRow + 40; }));
  Key(VK_RETURN);
  EXPECT_TRUE(host_->WaitForTitle(m_id, "change delta"));
  EXPECT_TRUE(WaitForFrame([&] { return !HighlightedRow(); }));
  // Escape closes it without a choice.
  host_->Input(m_id, WM_KEYDOWN, VK_SPACE, 1);
  host_->Input(m_id, WM_CHAR, ' ', 1);
  ASSERT_TRUE(WaitForFrame([&] { return HighlightedRow().has_value(); }));
  Key(VK_UP);
  Key(VK_ESCAPE);
  EXPECT_TRUE(WaitForFrame([&] { return !HighlightedRow(); }));
  EXPECT_FALSE(host_->WaitForTitle(m_id, "change gamma", 1000));
}

}  // namespace
