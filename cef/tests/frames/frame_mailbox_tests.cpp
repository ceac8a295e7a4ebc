#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "runtime/frames/frame_diff.h"
#include "runtime/frames/frame_mailbox.h"
#include "test_images.h"

namespace cef_frames_test {
namespace {

using cef_frames::FrameMailbox;
using cef_frames::PaintedFrame;
using cef_frames::Rect;

std::shared_ptr<PaintedFrame> Frame(int width, int height, uint32_t fill, std::vector<Rect> dirty) {
  auto frame = std::make_shared<PaintedFrame>();
  frame->width = width;
  frame->height = height;
  frame->bgra.resize(size_t(width) * height * 4);
  for (size_t i = 0; i < frame->bgra.size(); i += 4) std::memcpy(&frame->bgra[i], &fill, 4);
  frame->dirty = std::move(dirty);
  return frame;
}

TEST(FrameMailbox, HoldsOnlyTheNewestFrameWithEverythingThatChanged) {
  FrameMailbox mailbox;
  EXPECT_FALSE(mailbox.Take().frame);
  EXPECT_TRUE(mailbox.Put(Frame(100, 80, 1, {{0, 0, 100, 80}})));
  auto taken = mailbox.Take();
  EXPECT_EQ(taken.dirty, (std::vector<Rect>{{0, 0, 100, 80}}));
  EXPECT_EQ(taken.replaced, 0u);

  // Only the first frame of a run asks for painting; the last one is taken,
  // with the rectangles of those it replaced (cut to the frame).
  EXPECT_TRUE(mailbox.Put(Frame(100, 80, 2, {{10, 10, 5, 5}})));
  EXPECT_FALSE(mailbox.Put(Frame(100, 80, 3, {{90, 70, 40, 40}})));
  const auto newest = Frame(100, 80, 4, {{11, 11, 2, 2}});
  EXPECT_FALSE(mailbox.Put(newest));
  taken = mailbox.Take();
  EXPECT_EQ(taken.frame, newest);
  EXPECT_EQ(taken.replaced, 2u);
  EXPECT_EQ(taken.dirty, (std::vector<Rect>{{10, 10, 5, 5}, {90, 70, 10, 10}}));
  EXPECT_FALSE(mailbox.Take().frame);

  // A frame of another size is whole; a cleared mailbox asks again.
  EXPECT_TRUE(mailbox.Put(Frame(100, 80, 5, {{1, 1, 1, 1}})));
  EXPECT_FALSE(mailbox.Put(Frame(50, 40, 6, {{2, 2, 1, 1}})));
  EXPECT_EQ(mailbox.Take().dirty, (std::vector<Rect>{{0, 0, 50, 40}}));
  EXPECT_TRUE(mailbox.Put(Frame(50, 40, 7, {{2, 2, 1, 1}})));
  mailbox.Clear();
  EXPECT_FALSE(mailbox.Take().frame);
  EXPECT_TRUE(mailbox.Put(Frame(50, 40, 8, {{2, 2, 1, 1}})));
}

// A producer puts frames that each change a few random boxes, with the
// rectangles against the frame before (as the pipeline finds them); a
// painter that takes now and then and copies only the rectangles it is
// given always ends with the frame it took, and the last frame arrives.
TEST(FrameMailbox, APainterCopyingOnlyTheRectanglesKeepsUp) {
  constexpr int kWidth = 96, kHeight = 64, kFrames = 3000;
  FrameMailbox mailbox;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    std::mt19937 random(12345);
    Image image(kWidth, kHeight, 0xFF000000);
    std::vector<uint8_t> previous;
    for (int i = 1; i <= kFrames; ++i) {
      for (int box = 0; box < 3; ++box) {
        const int x = int(random() % kWidth), y = int(random() % kHeight);
        const int w = std::min(kWidth - x, 1 + int(random() % 20)), h = std::min(kHeight - y, 1 + int(random() % 12));
        image.Fill({x, y, w, h}, 0xFF000000 | random());
      }
      auto frame = std::make_shared<PaintedFrame>();
      frame->width = kWidth;
      frame->height = kHeight;
      frame->timestamp = i;
      frame->bgra.resize(size_t(kWidth) * kHeight * 4);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const uint32_t argb = image.At(x, y);
          std::memcpy(&frame->bgra[(size_t(y) * kWidth + x) * 4], &argb, 4);
        }
      }
      frame->dirty = previous.empty() ? std::vector<Rect>{{0, 0, kWidth, kHeight}}
                                      : cef_frames::ChangedRects(previous.data(), frame->bgra.data(), kWidth, kHeight);
      previous = frame->bgra;
      mailbox.Put(std::move(frame));
      if (i % 7 == 0) std::this_thread::yield();
    }
    done = true;
  });

  std::vector<uint8_t> view(size_t(kWidth) * kHeight * 4);
  double last = 0;
  int takes = 0, mismatches = 0;
  for (bool finished = false; !finished;) {
    finished = done;
    FrameMailbox::Waiting taken = mailbox.Take();
    if (!taken.frame) continue;
    ++takes;
    EXPECT_GT(taken.frame->timestamp, last);
    last = taken.frame->timestamp;
    for (const Rect& r : taken.dirty) {
      for (int y = r.y; y < r.y + r.height; ++y) {
        const size_t at = (size_t(y) * kWidth + r.x) * 4;
        std::memcpy(&view[at], &taken.frame->bgra[at], size_t(r.width) * 4);
      }
    }
    mismatches += view != taken.frame->bgra;
    if (takes % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  producer.join();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(last, kFrames);
  EXPECT_GT(takes, 1);
}

}  // namespace
}  // namespace cef_frames_test
