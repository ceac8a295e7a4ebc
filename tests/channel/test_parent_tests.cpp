// The test parent's own promises that later end-to-end tests build on: the
// order of what its window takes, and pixel memory that the host can open.

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/parent/test_parent.h"

using namespace test_parent;

namespace {

TEST(TestParent, RecordsPostsAndCopiesInTheOrderItsWindowTookThem) {
  TestParent parent;
  int32_t value = 7;
  COPYDATASTRUCT copy{NTF_FRAME_PAINTED, sizeof(value), &value};
  // A send returns only after the window procedure has handled it, so the copy is taken before
  // either post is queued, and the locals it points to stay alive long enough.
  SendMessageW(parent.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  // wParam 0 and 1 are the only difference between the two posts, which lets the checks below tell
  // their order.
  PostMessageW(parent.Window(), kFramePaintedMessage, 0, kFramePaintedLParam);
  PostMessageW(parent.Window(), kFramePaintedMessage, 1, kFramePaintedLParam);
  const auto first = parent.WaitForPosted(kFramePaintedMessage);
  const auto second = parent.WaitForPosted(kFramePaintedMessage);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->wParam, 0u);
  EXPECT_EQ(first->lParam, kFramePaintedLParam);
  EXPECT_EQ(second->wParam, 1u);
  // The two waits above each used up one post; the zero timeout checks that no third is left.
  EXPECT_FALSE(parent.WaitForPosted(kFramePaintedMessage, 0));
  const auto painted = parent.WaitFor(NTF_FRAME_PAINTED, 0);
  ASSERT_TRUE(painted);
  EXPECT_EQ(painted->Int32At(0), 7);
  EXPECT_LT(painted->sequence, first->sequence);
  EXPECT_LT(first->sequence, second->sequence);
  parent.DestroyWindowNow();
  EXPECT_FALSE(IsWindow(parent.Window()));
}

TEST(TestParent, PixelMemoryOpensByItsNameAtItsFullSize) {
  TestParent parent;
  PixelMemory& memory = parent.CreatePixelMemory(7);
  ASSERT_TRUE(memory.Valid());
  // The 7 is the id given to CreatePixelMemory; the rest must match letter for letter, since the
  // mapping is found by name alone.
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, L"CEF_BROWSER_FILEMAPIING_7");
  ASSERT_TRUE(mapping);
  // Mapping fails if the section is smaller than the size asked for, so a view proves the full
  // length.
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 40960000));
  ASSERT_TRUE(view);
  view[(3 * 10 + 2) * 4 + 0] = 0x11;  // pixel (2, 3) of a 10-pixel row, blue
  view[40960000 - 1] = 0x22;
  // The write went to byte (3 * 10 + 2) * 4 = 128. A result of exactly 0x11 also needs the pixel's
  // other three bytes to be zero.
  EXPECT_EQ(memory.PixelAt(2, 3, 10), 0x11u);
  EXPECT_EQ(memory.Data()[40960000 - 1], 0x22);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

}  // namespace
