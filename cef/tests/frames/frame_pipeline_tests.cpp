#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <windows.h>

#include <psapi.h>

#include "runtime/frames/decode_pool.h"
#include "runtime/frames/frame_budget.h"
#include "runtime/frames/frame_pipeline.h"
#include "support/wait_until.h"
#include "test_images.h"

namespace cef_frames_test {
namespace {

using cef_frames::EncodedFrame;
using cef_frames::FrameBudget;
using cef_frames::FramePipeline;
using cef_frames::PaintedFrame;
using cef_frames::Rect;
using testing_support::WaitUntil;
using namespace std::chrono_literals;

constexpr DWORD kWaitMs = 20000;

// What the pipeline delivered, shared with its callback so that a call after
// the pipeline's end is seen rather than touching freed memory.
struct Deliveries {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::shared_ptr<const PaintedFrame>> frames;
  std::vector<std::chrono::steady_clock::time_point> times;
  std::thread::id thread;
  bool other_thread = false;
  std::atomic<bool> pipeline_gone{false};
  std::atomic<int> calls_after_end{0};
  std::chrono::milliseconds consumer_delay{0};
};

class FramePipelineTest : public testing::Test {
 protected:
  FramePipeline::Deliver Recorder() {
    return [d = deliveries_](std::shared_ptr<const PaintedFrame> frame) {
      if (d->pipeline_gone) ++d->calls_after_end;
      std::this_thread::sleep_for(d->consumer_delay);
      std::lock_guard lock(d->mutex);
      if (d->frames.empty()) d->thread = std::this_thread::get_id();
      d->other_thread |= d->thread != std::this_thread::get_id();
      d->frames.push_back(std::move(frame));
      d->times.push_back(std::chrono::steady_clock::now());
      d->changed.notify_all();
    };
  }

  // Waits (at most 20 s) until `count` frames were delivered.
  bool WaitForFrames(size_t count) {
    std::unique_lock lock(deliveries_->mutex);
    return deliveries_->changed.wait_for(lock, 20s, [&] { return deliveries_->frames.size() >= count; });
  }

  std::shared_ptr<const PaintedFrame> Frame(size_t index) {
    std::lock_guard lock(deliveries_->mutex);
    return deliveries_->frames.at(index);
  }

  size_t FrameCount() {
    std::lock_guard lock(deliveries_->mutex);
    return deliveries_->frames.size();
  }

  std::shared_ptr<Deliveries> deliveries_ = std::make_shared<Deliveries>();
};

EncodedFrame Png(uint64_t sequence, const Image& image, int width = 0, int height = 0) {
  return {sequence, Base64(EncodePng(image)), width, height, double(sequence)};
}

// A frame whose content tells its number: the top left pixel's red and green.
Image Numbered(int number, int width, int height) {
  Image image(width, height, 0xFFFFFFFF);
  image.Fill({0, 0, 1, 1}, 0xFF000000 | uint32_t(number & 0xFF) << 16 | uint32_t(number >> 8) << 8);
  image.Fill({(number * 7) % (width - 10), height / 2, 10, 10}, 0xFF2060A0);
  return image;
}

int NumberOf(const PaintedFrame& frame) {
  const uint32_t pixel = PixelAt(frame.bgra, frame.width, 0, 0);
  return int((pixel >> 16) & 0xFF) | int((pixel >> 8) & 0xFF) << 8;
}

TEST_F(FramePipelineTest, PaintsWholeFirstThenWhatChangedThenWholeAfterReset) {
  FramePipeline pipeline(60, Recorder());
  const uint32_t kBox = 0xFF3080C0;
  Image first(200, 150, 0x80FF0000);  // translucent red: alpha must survive
  first.Fill({10, 10, 20, 20}, kBox);
  pipeline.Push(Png(1, first));
  ASSERT_TRUE(WaitForFrames(1));
  std::shared_ptr<const PaintedFrame> frame = Frame(0);
  EXPECT_EQ(frame->dirty, (std::vector<Rect>{{0, 0, 200, 150}}));
  EXPECT_FALSE(frame->opaque);
  EXPECT_EQ(frame->timestamp, 1.0);
  EXPECT_EQ(PixelAt(frame->bgra, 200, 5, 5), 0x80800000u);
  EXPECT_EQ(PixelAt(frame->bgra, 200, 15, 15), kBox);

  Image moved(200, 150, 0x80FF0000);
  moved.Fill({150, 100, 20, 20}, kBox);
  pipeline.Push(Png(2, moved));
  ASSERT_TRUE(WaitForFrames(2));
  EXPECT_EQ(Frame(1)->dirty, (std::vector<Rect>{{10, 10, 20, 20}, {150, 100, 20, 20}}));

  // The same picture again changes nothing and is not painted.
  pipeline.Push(Png(3, moved));
  ASSERT_TRUE(WaitUntil([&] { return pipeline.GetCounters().decoded == 3; }, kWaitMs));
  Image opaque(200, 150, 0xFF00FF00);
  pipeline.Push({4, Base64(EncodeJpeg(opaque, 90)), 200, 150, 4.0});
  ASSERT_TRUE(WaitForFrames(3));
  EXPECT_EQ(Frame(2)->timestamp, 4.0);
  EXPECT_TRUE(Frame(2)->opaque);

  pipeline.Reset(200, 150);
  opaque.Fill({1, 1, 2, 2}, 0xFF000000);
  pipeline.Push(Png(5, opaque));
  ASSERT_TRUE(WaitForFrames(4));
  EXPECT_EQ(Frame(3)->dirty, (std::vector<Rect>{{0, 0, 200, 150}}));

  // After a resize, frames of the old size are dropped, whether their
  // metadata or only their image says so.
  pipeline.Reset(100, 80);
  pipeline.Push(Png(6, moved, 200, 150));
  pipeline.Push(Png(7, moved));
  ASSERT_TRUE(WaitUntil([&] { return pipeline.GetCounters().decoded == 6; }, kWaitMs));
  pipeline.Push(Png(8, Image(100, 80, 0xFF102030), 100, 80));
  ASSERT_TRUE(WaitForFrames(5));
  EXPECT_EQ(Frame(4)->timestamp, 8.0);
  EXPECT_EQ(Frame(4)->dirty, (std::vector<Rect>{{0, 0, 100, 80}}));
  EXPECT_EQ(FrameCount(), 5u);
}

// Many frames pushed at once, decoded by several workers: every delivered
// frame carries its own pixels, they come in order on one thread, and the
// last one always arrives.
TEST_F(FramePipelineTest, KeepsOrderAndContentUnderLoad) {
  const int kFrames = 300;
  std::vector<EncodedFrame> frames;
  for (int i = 1; i <= kFrames; ++i) frames.push_back(Png(i, Numbered(i, 320, 240)));
  FramePipeline pipeline(1000, Recorder());
  for (size_t i = 0; i < frames.size(); ++i) {
    pipeline.Push(std::move(frames[i]));
    if (i % 16 == 15) std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(deliveries_->mutex);
    return !deliveries_->frames.empty() && deliveries_->frames.back()->timestamp == kFrames;
  }, kWaitMs));
  std::lock_guard lock(deliveries_->mutex);
  double last = 0;
  for (const auto& f : deliveries_->frames) {
    EXPECT_GT(f->timestamp, last);
    EXPECT_EQ(NumberOf(*f), int(f->timestamp));
    last = f->timestamp;
  }
  EXPECT_FALSE(deliveries_->other_thread);
  EXPECT_EQ(pipeline.GetCounters().pushed, uint64_t(kFrames));
}

// Two frames that arrive together, as after a stall of the engine's pipe,
// are both decoded (side by side) and both delivered, in order: the older
// is neither replaced while a worker is free nor lost for finishing last.
TEST_F(FramePipelineTest, DeliversFramesThatArriveTogether) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "needs two decoding threads";
  const int kPairs = 10;
  std::vector<EncodedFrame> frames;
  for (int i = 1; i <= 2 * kPairs; ++i) frames.push_back(Png(i, Numbered(i, 320, 240)));
  FramePipeline pipeline(60, Recorder());
  for (int pair = 0; pair < kPairs; ++pair) {
    pipeline.Push(std::move(frames[2 * pair]));
    pipeline.Push(std::move(frames[2 * pair + 1]));
    std::this_thread::sleep_for(150ms);
  }
  ASSERT_TRUE(WaitForFrames(2 * kPairs)) << FrameCount() << " delivered";
  for (int i = 0; i < 2 * kPairs; ++i) {
    EXPECT_EQ(Frame(i)->timestamp, i + 1);
    EXPECT_EQ(NumberOf(*Frame(i)), i + 1);
  }
  EXPECT_EQ(pipeline.GetCounters().decoded, uint64_t(2 * kPairs));
}

TEST_F(FramePipelineTest, SkipsSupersededFramesWhenTheConsumerIsSlow) {
  const int kFrames = 40;
  std::vector<EncodedFrame> frames;
  for (int i = 1; i <= kFrames; ++i) frames.push_back(Png(i, Numbered(i, 320, 240)));
  deliveries_->consumer_delay = 150ms;
  FramePipeline pipeline(60, Recorder());
  for (EncodedFrame& frame : frames) {
    pipeline.Push(std::move(frame));
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(WaitUntil([&] { return FrameCount() > 0 && Frame(FrameCount() - 1)->timestamp == kFrames; }, kWaitMs));
  const FramePipeline::Counters counters = pipeline.GetCounters();
  EXPECT_LT(counters.decoded, uint64_t(kFrames / 2));
  EXPECT_LT(counters.delivered, uint64_t(kFrames / 3));
  for (size_t i = 1; i < FrameCount(); ++i) EXPECT_GT(Frame(i)->timestamp, Frame(i - 1)->timestamp);
}

// Frames come far faster than the limit: deliveries keep to it over a
// second, and frames the limit would drop are mostly not even decoded.
TEST_F(FramePipelineTest, LimitsTheFrameRate) {
  const struct {
    int asked;
    int rate;
  } cases[] = {{10, 10}, {0, 30}};
  std::vector<std::string> images;
  for (int i = 0; i < 64; ++i) images.push_back(Base64(EncodePng(Numbered(i, 64, 48))));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    deliveries_ = std::make_shared<Deliveries>();
    FramePipeline pipeline(c.asked, Recorder());
    const auto start = std::chrono::steady_clock::now();
    uint64_t sequence = 0;
    // At least three times the limit, also where a short sleep takes long.
    while (std::chrono::steady_clock::now() - start < 1s || sequence <= uint64_t(c.rate * 3)) {
      ++sequence;
      pipeline.Push({sequence, images[sequence % images.size()], 64, 48, double(sequence)});
      std::this_thread::sleep_for(2ms);
    }
    const FramePipeline::Counters counters = pipeline.GetCounters();
    size_t in_first_second = 0;
    {
      std::lock_guard lock(deliveries_->mutex);
      for (auto t : deliveries_->times) in_first_second += t - start <= 1s;
    }
    EXPECT_LE(in_first_second, size_t(c.rate + 2));
    EXPECT_GE(in_first_second, size_t(c.rate / 2));
    EXPECT_LE(counters.decoded, 2 * counters.delivered + 4);
  }
}

// Browsers share the process's decoding threads. Some flood theirs with
// frames (more than the threads can take), one sends a frame at a time:
// each browser gets only its own frames, in order, and the one that sends
// a frame at a time gets every one while the others flood.
TEST_F(FramePipelineTest, BrowsersShareTheDecodersWithoutStarvingEachOther) {
  const unsigned threads = cef_frames::DecodePool::Shared()->MostThreads();
  const int kFlooding = int(threads / 4 + 1);
  const int kSteps = 20;
  struct Flood {
    std::shared_ptr<Deliveries> deliveries = std::make_shared<Deliveries>();
    std::vector<std::string> images;
    std::unique_ptr<FramePipeline> pipeline;
  };
  std::vector<Flood> floods(kFlooding);
  const std::shared_ptr<Deliveries> steady = deliveries_;
  for (int f = 0; f < kFlooding; ++f) {
    deliveries_ = floods[f].deliveries;
    const int width = 320 + 16 * f;  // each browser's frames have a size of their own
    for (int i = 1; i <= 32; ++i) floods[f].images.push_back(Base64(EncodePng(Numbered(i, width, 240))));
    floods[f].pipeline = std::make_unique<FramePipeline>(1000, Recorder());
  }
  deliveries_ = steady;
  FramePipeline one(60, Recorder());

  std::atomic<bool> flooding{true};
  std::thread feeder([&] {
    for (uint64_t sequence = 1; flooding; ++sequence) {
      for (Flood& f : floods)
        f.pipeline->Push({sequence, f.images[(sequence - 1) % 32], 0, 0, double(sequence)});
      std::this_thread::sleep_for(1ms);
    }
  });
  for (int i = 1; i <= kSteps; ++i) {
    one.Push(Png(i, Numbered(i, 200, 100)));
    ASSERT_TRUE(WaitForFrames(i)) << "frame " << i << " of the steady browser";
  }
  flooding = false;
  feeder.join();

  for (int i = 0; i < kSteps; ++i) EXPECT_EQ(NumberOf(*Frame(i)), i + 1);
  for (int f = 0; f < kFlooding; ++f) {
    SCOPED_TRACE(f);
    floods[f].pipeline.reset();
    std::lock_guard lock(floods[f].deliveries->mutex);
    const auto& frames = floods[f].deliveries->frames;
    EXPECT_GT(frames.size(), 10u);
    double last = 0;
    for (const auto& frame : frames) {
      EXPECT_EQ(frame->width, 320 + 16 * f);
      EXPECT_GT(frame->timestamp, last);
      EXPECT_EQ(NumberOf(*frame), (int(frame->timestamp) - 1) % 32 + 1);
      last = frame->timestamp;
    }
  }
}

// A frame above the comparison bound is not kept for the next one: each is
// painted whole and correct, even one that repeats the last, and its bytes
// go back to the budget once it is let go.
TEST_F(FramePipelineTest, PaintsLargeFramesWholeWithoutKeepingThem) {
  const int kSide = 2100;
  static_assert(size_t(kSide) * kSide * 4 > FrameBudget::kLargeFrameBytes);
  auto pipeline = std::make_unique<FramePipeline>(60, Recorder());
  const int numbers[] = {1, 2, 2};
  for (int i = 0; i < 3; ++i) pipeline->Push(Png(i + 1, Numbered(numbers[i], kSide, kSide)));
  ASSERT_TRUE(WaitForFrames(3));
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::shared_ptr<const PaintedFrame> frame = Frame(i);
    EXPECT_EQ(frame->dirty, (std::vector<Rect>{{0, 0, kSide, kSide}}));
    EXPECT_EQ(NumberOf(*frame), i == 0 ? 1 : 2);
    const int box = ((i == 0 ? 1 : 2) * 7) % (kSide - 10);
    EXPECT_EQ(PixelAt(frame->bgra, kSide, box + 5, kSide / 2 + 5), 0xFF2060A0u);
    EXPECT_EQ(PixelAt(frame->bgra, kSide, kSide - 1, kSide - 1), 0xFFFFFFFFu);
  }
  pipeline.reset();
  deliveries_->frames.clear();
  EXPECT_EQ(FrameBudget::Process().Used(), 0u);
}

// A view that paints no more (its browser ended, though the application
// holds it on) gives back every byte it kept to compare and reuse, at once
// and for good: else many ended browsers would hold the kept frames' share
// of the budget, and every other browser would paint whole frames.
TEST_F(FramePipelineTest, AClosedViewGivesBackWhatItKept) {
  FramePipeline pipeline(60, Recorder());
  for (int i = 1; i <= 3; ++i) {
    pipeline.Push(Png(i, Numbered(i, 200, 150), 200, 150));
    ASSERT_TRUE(WaitForFrames(i));
  }
  deliveries_->frames.clear();  // the frames painted go back to the pool
  ASSERT_TRUE(WaitUntil([] { return FrameBudget::Process().KeptUsed() > 0; }, kWaitMs));
  pipeline.Close();
  EXPECT_TRUE(WaitUntil([] { return FrameBudget::Process().Used() == 0; }, kWaitMs))
      << FrameBudget::Process().Used() << " bytes still taken, " << FrameBudget::Process().KeptUsed() << " kept";
  // Frames that come after are neither painted nor kept.
  pipeline.Push(Png(4, Numbered(4, 200, 150), 200, 150));
  Sleep(300);
  EXPECT_EQ(FrameCount(), 0u);
  EXPECT_EQ(FrameBudget::Process().Used(), 0u);
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PagefileUsage : 0;
}

// Browsers with the largest views (a 3200 x 3200 frame is 41 MB) share one
// budget: however many there are, and however long painting holds each
// frame, one at a time lives, and every browser paints every picture it is
// given, correct to the pixel.
TEST_F(FramePipelineTest, ManyLargeViewsKeepPaintingWithinTheBudget) {
  const int kSide = 3200, kBrowsers = 4, kPictures = 3;
  struct Browser {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> painted;  // the number of each frame painted
    int wrong = 0;             // frames painted not whole or with wrong pixels
    std::unique_ptr<FramePipeline> pipeline;
  };
  std::vector<std::string> pictures;
  for (int i = 1; i <= kPictures; ++i) pictures.push_back(Base64(EncodePng(Numbered(i, kSide, kSide))));
  const size_t before = PrivateBytes();
  std::atomic<size_t> mostUsed{0}, mostPrivate{before};
  auto sample = [&] {
    mostUsed = std::max<size_t>(mostUsed, FrameBudget::Process().Used());
    mostPrivate = std::max(mostPrivate.load(), PrivateBytes());
  };
  std::vector<Browser> browsers(kBrowsers);
  for (Browser& b : browsers) {
    b.pipeline = std::make_unique<FramePipeline>(60, [&b, &sample](std::shared_ptr<const PaintedFrame> frame) {
      sample();
      std::this_thread::sleep_for(20ms);  // painting holds the frame
      const int number = NumberOf(*frame);
      const int box = (number * 7) % (kSide - 10);
      const bool right = frame->dirty == std::vector<Rect>{{0, 0, kSide, kSide}} &&
                         PixelAt(frame->bgra, kSide, box + 5, kSide / 2 + 5) == 0xFF2060A0u &&
                         PixelAt(frame->bgra, kSide, kSide - 1, kSide - 1) == 0xFFFFFFFFu;
      std::lock_guard lock(b.mutex);
      b.painted.push_back(number);
      b.wrong += right ? 0 : 1;
      b.changed.notify_all();
    });
    b.pipeline->Reset(kSide, kSide);
  }
  std::atomic<bool> sampling{true};
  std::thread sampler([&] {
    while (sampling) {
      sample();
      std::this_thread::sleep_for(1ms);
    }
  });
  for (int picture = 1; picture <= kPictures; ++picture) {
    for (Browser& b : browsers)
      b.pipeline->Push({uint64_t(picture), pictures[picture - 1], kSide, kSide, double(picture)});
    for (size_t i = 0; i < browsers.size(); ++i) {
      std::unique_lock lock(browsers[i].mutex);
      EXPECT_TRUE(browsers[i].changed.wait_for(lock, 60s, [&] { return browsers[i].painted.size() == size_t(picture); }))
          << "browser " << i << ", picture " << picture;
    }
  }
  sampling = false;
  sampler.join();
  for (Browser& b : browsers) {
    b.pipeline.reset();
    EXPECT_EQ(b.painted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.wrong, 0);
  }
  EXPECT_LE(mostUsed.load(), FrameBudget::kBudgetBytes);
  // Without the budget each browser held two frames or more at once.
  EXPECT_LT(mostPrivate - before, 2 * FrameBudget::kBudgetBytes);
  EXPECT_EQ(FrameBudget::Process().Used(), 0u);
}

// Browsers with the largest views beside browsers whose ordinary frames
// stream without a pause: the large frames are not starved by the stream
// (each picture is painted), the stream goes on meanwhile, and all of them
// together stay within the budget.
TEST_F(FramePipelineTest, LargeAndOrdinaryViewsShareTheBudgetFairly) {
  const int kLargeSide = 3200, kWidth = 1920, kHeight = 1080;
  const int kLarge = 2, kOrdinary = 4, kPictures = 2;
  struct Browser {
    std::atomic<int> painted{0};
    std::unique_ptr<FramePipeline> pipeline;
  };
  std::vector<std::string> large, ordinary;
  for (int i = 1; i <= kPictures; ++i) {
    large.push_back(Base64(EncodePng(Numbered(i, kLargeSide, kLargeSide))));
    ordinary.push_back(Base64(EncodePng(Numbered(i, kWidth, kHeight))));
  }
  std::atomic<size_t> mostUsed{0};
  std::vector<Browser> browsers(kLarge + kOrdinary);
  for (Browser& b : browsers) {
    b.pipeline = std::make_unique<FramePipeline>(60, [&b, &mostUsed](std::shared_ptr<const PaintedFrame>) {
      mostUsed = std::max<size_t>(mostUsed, FrameBudget::Process().Used());
      std::this_thread::sleep_for(5ms);  // painting holds the frame
      ++b.painted;
    });
  }
  std::atomic<bool> streaming{true};
  std::thread stream([&] {
    for (uint64_t sequence = 1; streaming; ++sequence) {
      for (int i = kLarge; i < kLarge + kOrdinary; ++i)
        browsers[i].pipeline->Push({sequence, ordinary[sequence % kPictures], kWidth, kHeight, double(sequence)});
      mostUsed = std::max<size_t>(mostUsed, FrameBudget::Process().Used());
      std::this_thread::sleep_for(2ms);
    }
  });
  std::vector<int> ordinaryBefore(kOrdinary);
  for (int picture = 1; picture <= kPictures; ++picture) {
    for (int i = 0; i < kOrdinary; ++i) ordinaryBefore[i] = browsers[kLarge + i].painted;
    for (int i = 0; i < kLarge; ++i)
      browsers[i].pipeline->Push({uint64_t(picture), large[picture - 1], kLargeSide, kLargeSide, double(picture)});
    for (int i = 0; i < kLarge; ++i) {
      const auto until = std::chrono::steady_clock::now() + 60s;
      while (browsers[i].painted < picture && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
      EXPECT_EQ(browsers[i].painted, picture) << "large browser " << i << ", picture " << picture;
    }
    // The stream was not held up for as long as the large frames took.
    // (Beside a large frame and its decode's memory only one ordinary
    // decode fits, so not every ordinary browser need have had its turn.)
    int paintedDuring = 0;
    for (int i = 0; i < kOrdinary; ++i) paintedDuring += browsers[kLarge + i].painted - ordinaryBefore[i];
    EXPECT_GT(paintedDuring, 0) << "picture " << picture;
  }
  streaming = false;
  stream.join();
  // Each ordinary browser had its turns.
  for (int i = 0; i < kOrdinary; ++i) EXPECT_GT(browsers[kLarge + i].painted, 0) << "ordinary browser " << i;
  for (Browser& b : browsers) b.pipeline.reset();
  EXPECT_LE(mostUsed.load(), FrameBudget::kBudgetBytes);
  EXPECT_EQ(FrameBudget::Process().Used(), 0u);
}

// Workers that decoded ordinary PNGs side by side for many browsers each
// held a frame's inflated rows and its image for the next one; together
// they keep no more than the pool's share, and every frame is still right.
TEST_F(FramePipelineTest, DecodersKeepTheirBuffersWithinOneShare) {
  const int kWidth = 1920, kHeight = 1080, kBrowsers = 8, kPictures = 2;
  // Four workers keeping a frame's rows each are over the share.
  static_assert(4 * size_t(kWidth) * kHeight * 4 > cef_frames::DecodePool::kMostKeptByAll);
  std::vector<std::string> pictures;
  for (int i = 1; i <= kPictures; ++i) pictures.push_back(Base64(EncodePng(Numbered(i, kWidth, kHeight))));
  std::atomic<int> painted{0}, wrong{0};
  std::vector<std::unique_ptr<FramePipeline>> pipelines;
  for (int b = 0; b < kBrowsers; ++b) {
    pipelines.push_back(std::make_unique<FramePipeline>(60, [&](std::shared_ptr<const PaintedFrame> frame) {
      std::this_thread::sleep_for(10ms);  // painting holds the frame
      if (PixelAt(frame->bgra, kWidth, kWidth - 1, kHeight - 1) != 0xFFFFFFFFu) ++wrong;
      ++painted;
    }));
  }
  for (int picture = 1; picture <= kPictures; ++picture)
    for (auto& pipeline : pipelines)
      pipeline->Push({uint64_t(picture), pictures[picture - 1], kWidth, kHeight, double(picture)});
  ASSERT_TRUE(WaitUntil([&] { return painted == kBrowsers * kPictures; }, kWaitMs));
  EXPECT_EQ(wrong, 0);
  const auto pool = cef_frames::DecodePool::Shared();
  EXPECT_TRUE(WaitUntil([&] { return pool->KeptBytes() <= cef_frames::DecodePool::kMostKeptByAll; }, kWaitMs))
      << pool->KeptBytes() << " bytes kept";
  pipelines.clear();
  EXPECT_EQ(FrameBudget::Process().Used(), 0u);
}

// The engine may send a frame before an older one: the older is dropped, so
// the view never steps back; a clock set back is followed, and frames
// without a timestamp are taken as they come.
TEST_F(FramePipelineTest, DropsFramesOlderThanOneTakenInBefore) {
  const struct {
    double timestamp;
    bool delivered;
  } frames[] = {{100.000, true}, {100.050, true}, {100.033, false}, {100.050, true},
                {100.100, true}, {0, true},       {100.083, false}, {90.000, true}, {90.017, true}};
  FramePipeline pipeline(1000, Recorder());
  std::vector<int> expected;
  for (size_t i = 0; i < std::size(frames); ++i) {
    const int number = int(i) + 1;
    pipeline.Push({uint64_t(number), Base64(EncodePng(Numbered(number, 64, 48))), 64, 48, frames[i].timestamp});
    if (frames[i].delivered) expected.push_back(number);
    // One at a time, so that none is replaced by the next while it waits.
    ASSERT_TRUE(WaitUntil([&] {
      const FramePipeline::Counters c = pipeline.GetCounters();
      return c.delivered == expected.size() && c.outOfOrder == i + 1 - expected.size();
    }, kWaitMs)) << "frame " << number;
  }
  std::vector<int> delivered;
  for (size_t i = 0; i < FrameCount(); ++i) delivered.push_back(NumberOf(*Frame(i)));
  EXPECT_EQ(delivered, expected);
}

// An image to inspect is decoded beside the frames, which go on.
TEST_F(FramePipelineTest, InspectsAnImageBesideTheFrames) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<bool> inspected;
  FramePipeline pipeline(60, Recorder(), [&](bool opaque) {
    std::lock_guard lock(mutex);
    inspected.push_back(opaque);
    changed.notify_all();
  });
  const std::string images[] = {Base64(EncodePng(Image(64, 48, 0x80FF0000))), Base64(EncodePng(Image(64, 48, 0xFF00FF00))),
                                Base64(EncodeJpeg(Image(64, 48, 0xFF0000FF), 90)), "not an image"};
  for (size_t i = 0; i < std::size(images); ++i) {
    pipeline.Inspect(images[i]);
    pipeline.Push(Png(i + 1, Numbered(int(i) + 1, 64, 48)));
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return inspected.size() == i + 1; })) << i;
  }
  EXPECT_EQ(inspected, (std::vector<bool>{false, true, true, true}));
  // The frames go on beside the inspections (one may be superseded by the
  // next, as frames decoded together are): the last one arrives.
  EXPECT_TRUE(WaitUntil([&] { return FrameCount() > 0 && NumberOf(*Frame(FrameCount() - 1)) == int(std::size(images)); },
                        kWaitMs))
      << FrameCount() << " frames delivered";
}

TEST_F(FramePipelineTest, SkipsCorruptFramesAndGoesOn) {
  FramePipeline pipeline(60, Recorder());
  pipeline.Push(Png(1, Numbered(1, 64, 48)));
  ASSERT_TRUE(WaitForFrames(1));
  std::vector<uint8_t> cut = EncodePng(Numbered(2, 64, 48));
  cut.resize(cut.size() / 2);
  const std::string corrupt[] = {"not base64 at all!", Base64(std::string("GIF89a")), Base64(cut)};
  for (size_t i = 0; i < std::size(corrupt); ++i) {
    pipeline.Push({2 + i, corrupt[i], 64, 48, 0});
    ASSERT_TRUE(WaitUntil([&] { return pipeline.GetCounters().failed == i + 1; }, kWaitMs));
  }
  pipeline.Push(Png(9, Numbered(9, 64, 48)));
  ASSERT_TRUE(WaitForFrames(2));
  EXPECT_EQ(NumberOf(*Frame(1)), 9);
}

// The pipeline ends while frames are being decoded and one is being
// delivered: its destructor waits for that delivery, and none comes after.
TEST_F(FramePipelineTest, StopsCleanlyWithFramesInFlight) {
  std::vector<std::string> images;
  for (int i = 0; i < 8; ++i) images.push_back(Base64(EncodePng(Numbered(i, 640, 480))));
  deliveries_->consumer_delay = 20ms;
  for (int round = 0; round < 10; ++round) {
    {
      FramePipeline pipeline(1000, Recorder());
      for (int i = 0; i < 16; ++i) pipeline.Push({uint64_t(i + 1), images[i % 8], 640, 480, 0});
      std::this_thread::sleep_for(std::chrono::milliseconds(round * 7));
    }
    deliveries_->pipeline_gone = true;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(deliveries_->calls_after_end, 0) << round;
    deliveries_->pipeline_gone = false;
  }
  EXPECT_GT(FrameCount(), 0u);
}

}  // namespace
}  // namespace cef_frames_test
