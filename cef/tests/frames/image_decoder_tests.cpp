#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/frames/frame_budget.h"
#include "runtime/frames/image_decoder.h"
#include "test_images.h"

namespace cef_frames_test {
namespace {

using cef_frames::DecodeResult;
using cef_frames::ImageDecoder;
using cef_frames::PaintedFrame;

bool Decode(const std::vector<uint8_t>& bytes, PaintedFrame& frame) {
  static ImageDecoder decoder;  // the tests run on one thread
  return decoder.Decode(bytes.data(), bytes.size(), frame);
}

// Every pixel different from its neighbours, a quarter of them translucent
// with colours above their alpha, so that each filter and each path of the
// colour conversion is taken. An odd width leaves pixels past the last
// whole step of the vector code.
Image BusyPicture(int width, int height) {
  Image image(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t bits = uint32_t(x * 73856093u ^ y * 19349663u);
      bits ^= bits >> 13;
      bits *= 0x5bd1e995u;
      bits ^= bits >> 15;
      const uint32_t alpha = (bits & 3) == 0 ? (bits >> 24) : 0xFF;
      image.Fill({x, y, 1, 1}, alpha << 24 | (bits & 0xFFFFFF));
    }
  }
  return image;
}

// The engine's PNGs (every row filtered "Up", data in several chunks) and
// every other filter and layout an encoder may choose decode on the fast
// path to exactly the bytes stb_image gives; grey PNGs are left to stb.
TEST(ImageDecoder, PngGivesTheBytesOfTheReferenceDecoder) {
  const Image busy = BusyPicture(37, 23);
  const struct {
    const char* name;
    PngForm form;
    bool fast;
  } cases[] = {
      {"up, in 8 KB chunks", {2, 4, 8192}, true},
      {"up, in 100-byte chunks", {2, 4, 100}, true},
      {"none", {0, 4, 0}, true},
      {"sub", {1, 4, 0}, true},
      {"average", {3, 4, 0}, true},
      {"paeth", {4, 4, 0}, true},
      {"chosen per row", {-1, 4, 0}, true},
      {"rgb, chosen per row", {-1, 3, 0}, true},
      {"rgb, up", {2, 3, 0}, true},
      {"grey", {-1, 1, 0}, false},
      {"grey and alpha", {-1, 2, 0}, false},
  };
  cef_frames::PngDecoder fast;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> png = EncodePng(busy, c.form);
    int width = 0, height = 0;
    const std::vector<uint8_t> want = ReferenceBgra(png, width, height);
    ASSERT_FALSE(want.empty());
    PaintedFrame frame;
    EXPECT_EQ(fast.Decode(png.data(), png.size(), frame) == DecodeResult::kDecoded, c.fast);
    ASSERT_TRUE(Decode(png, frame));
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    EXPECT_TRUE(frame.bgra == want);
    EXPECT_EQ(frame.opaque, c.form.channels % 2 == 1);
  }
}

// A large frame's rows are inflated and unfiltered inside its own pixel
// buffer, to the same bytes, with no buffer of rows beside it; a damaged
// one is refused there too.
TEST(ImageDecoder, LargePngDecodesInItsOwnBuffer) {
  const Image busy = BusyPicture(2051, 2047);
  static_assert(size_t(2051) * 2047 * 4 > cef_frames::FrameBudget::kLargeFrameBytes);
  for (const int channels : {4, 3}) {
    SCOPED_TRACE(channels);
    std::vector<uint8_t> png = EncodePng(busy, {-1, channels, 0});
    int width = 0, height = 0;
    const std::vector<uint8_t> want = ReferenceBgra(png, width, height);
    cef_frames::PngDecoder fast;
    PaintedFrame frame;
    ASSERT_EQ(fast.Decode(png.data(), png.size(), frame), DecodeResult::kDecoded);
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    EXPECT_TRUE(frame.bgra == want);
    EXPECT_EQ(frame.opaque, channels == 3);
    EXPECT_LT(fast.KeptBytes(), png.size() + size_t(width) * 4 * 2);

    png[png.size() / 2] ^= 0x55;
    EXPECT_NE(fast.Decode(png.data(), png.size(), frame), DecodeResult::kDecoded);
  }
}

// A large view's buffers do not stay once its frames are small again, nor
// on a thread gone idle, and a small image still decodes right after a
// large one; buffers of about the frame's size are kept for the next.
TEST(ImageDecoder, PngLetsGoOfALargeFramesBuffers) {
  const Image large = BusyPicture(1200, 900), small = BusyPicture(37, 23);
  const std::vector<uint8_t> largePng = EncodePng(large, {2, 4, 0}), smallPng = EncodePng(small, {2, 4, 0});
  int width = 0, height = 0;
  const std::vector<uint8_t> want = ReferenceBgra(smallPng, width, height);
  cef_frames::PngDecoder png;
  PaintedFrame frame;
  ASSERT_EQ(png.Decode(largePng.data(), largePng.size(), frame), DecodeResult::kDecoded);
  const size_t largeKept = png.KeptBytes();
  EXPECT_GT(largeKept, size_t(1200) * 900 * 4);
  ASSERT_EQ(png.Decode(smallPng.data(), smallPng.size(), frame), DecodeResult::kDecoded);
  EXPECT_TRUE(frame.bgra == want);
  const size_t smallKept = png.KeptBytes();
  EXPECT_LT(smallKept, size_t(37) * 23 * 4 * 4);
  png.Trim(smallKept);
  EXPECT_EQ(png.KeptBytes(), smallKept);

  ASSERT_EQ(png.Decode(largePng.data(), largePng.size(), frame), DecodeResult::kDecoded);
  EXPECT_EQ(png.KeptBytes(), largeKept);
  png.Trim(largeKept - 1);
  EXPECT_EQ(png.KeptBytes(), 0u);
  ASSERT_EQ(png.Decode(smallPng.data(), smallPng.size(), frame), DecodeResult::kDecoded);
  EXPECT_TRUE(frame.bgra == want);
}

// libjpeg-turbo's accurate transform differs from stb_image's by at most
// three levels on noise (its fast one by 6 to 10 here, by up to 61 on the
// engine's frames): 4:2:0 (q90) and 4:4:4 (q95).
TEST(ImageDecoder, JpegIsWithinThreeLevelsOfTheReferenceDecoder) {
  const Image busy = BusyPicture(161, 77);
  for (const int quality : {90, 95}) {
    SCOPED_TRACE(quality);
    const std::vector<uint8_t> jpeg = EncodeJpeg(busy, quality);
    int width = 0, height = 0;
    const std::vector<uint8_t> want = ReferenceBgra(jpeg, width, height);
    PaintedFrame frame;
    ASSERT_EQ(cef_frames::JpegDecoder().Decode(jpeg.data(), jpeg.size(), frame),
              DecodeResult::kDecoded);
    ASSERT_EQ(frame.width, width);
    ASSERT_EQ(frame.height, height);
    ASSERT_EQ(frame.bgra.size(), want.size());
    EXPECT_TRUE(frame.opaque);
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(frame.bgra[i] - want[i]));
    EXPECT_LE(worst, 3);
  }
}

// One PNG holding a column per colour. The engine's images carry
// premultiplied colour: it comes back as it was, with no colour above its
// alpha.
TEST(ImageDecoder, PngKeepsItsPremultipliedColourAndAlpha) {
  const struct {
    uint32_t stored;
    uint32_t premultiplied;
  } cases[] = {
      {0xFF102030, 0xFF102030},  // opaque: unchanged
      {0x80804020, 0x80804020},  // half-transparent: as it was
      {0x01010101, 0x01010101},
      {0x00FF00FF, 0x00000000},  // transparent: no colour can stay
      {0xC8FF4E10, 0xC8C84E10},  // red above its alpha: limited to it
  };
  const int kColumns = std::size(cases);
  Image image(kColumns, 3, 0);
  for (int i = 0; i < kColumns; ++i) image.Fill({i, 0, 1, 3}, cases[i].stored);

  PaintedFrame frame;
  ASSERT_TRUE(Decode(EncodePng(image), frame));
  ASSERT_EQ(frame.width, kColumns);
  ASSERT_EQ(frame.height, 3);
  ASSERT_EQ(frame.bgra.size(), size_t(kColumns) * 3 * 4);
  EXPECT_FALSE(frame.opaque);
  for (int i = 0; i < kColumns; ++i)
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(PixelAt(frame.bgra, kColumns, i, y), cases[i].premultiplied)
          << std::hex << cases[i].stored << " row " << y;
}

TEST(ImageDecoder, OpaquePngAndJpegAreOpaqueAndKeepTheirLayout) {
  Image image(64, 48, 0xFFFFFFFF);
  image.Fill({0, 0, 32, 24}, 0xFFFF0000);    // red, top left
  image.Fill({32, 24, 32, 24}, 0xFF0000FF);  // blue, bottom right
  for (const bool jpeg : {false, true}) {
    SCOPED_TRACE(jpeg ? "jpeg" : "png");
    PaintedFrame frame;
    ASSERT_TRUE(Decode(jpeg ? EncodeJpeg(image, 95) : EncodePng(image), frame));
    EXPECT_TRUE(frame.opaque);
    const struct {
      int x, y;
      uint32_t color;
    } probes[] = {{8, 8, 0xFFFF0000}, {56, 40, 0xFF0000FF}, {56, 8, 0xFFFFFFFF}, {8, 40, 0xFFFFFFFF}};
    for (const auto& p : probes) {
      const uint32_t got = PixelAt(frame.bgra, 64, p.x, p.y);
      for (int shift = 0; shift < 32; shift += 8) {
        const int want = (p.color >> shift) & 0xFF, have = (got >> shift) & 0xFF;
        EXPECT_LE(std::abs(want - have), jpeg ? 8 : 0) << p.x << "," << p.y << " " << std::hex << got;
      }
    }
  }
}

// A damaged frame is refused rather than shown in part.
TEST(ImageDecoder, RejectsWhatIsNotAWholeImage) {
  Image image(40, 40, 0xFF336699);
  image.Fill({10, 10, 5, 5}, 0x80FFFFFF);
  const std::vector<uint8_t> png = EncodePng(image, {2, 4, 64});
  const std::vector<uint8_t> jpeg = EncodeJpeg(BusyPicture(40, 40), 90);
  std::vector<uint8_t> bad_data = EncodePng(image, {2, 4, 0});
  bad_data[bad_data.size() / 2] ^= 0x5A;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"png signature only", {png.begin(), png.begin() + 8}},
      {"png cut in its data", {png.begin(), png.begin() + png.size() / 2}},
      {"png without its end", {png.begin(), png.end() - 12}},
      {"png with damaged data", bad_data},
      {"jpeg header only", {jpeg.begin(), jpeg.begin() + 20}},
      {"jpeg cut in its data", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}},
  };
  for (const auto& c : cases) {
    PaintedFrame frame;
    EXPECT_FALSE(Decode(c.bytes, frame)) << c.name;
  }
}

}  // namespace
}  // namespace cef_frames_test
