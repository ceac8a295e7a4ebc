#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/frames/image_decoder.h"
#include "test_images.h"

namespace cef_frames_test {
namespace {

using cef_frames::DecodeImage;
using cef_frames::PaintedFrame;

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
  ASSERT_TRUE(DecodeImage(EncodePng(image), frame));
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
    ASSERT_TRUE(DecodeImage(jpeg ? EncodeJpeg(image, 95) : EncodePng(image), frame));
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

TEST(ImageDecoder, RejectsWhatIsNotAWholeImage) {
  Image image(40, 40, 0xFF336699);
  image.Fill({10, 10, 5, 5}, 0x80FFFFFF);
  const std::vector<uint8_t> png = EncodePng(image);
  const std::vector<uint8_t> jpeg = EncodeJpeg(image, 90);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"png signature only", {png.begin(), png.begin() + 8}},
      {"png cut in its data", {png.begin(), png.begin() + png.size() / 2}},
      {"jpeg header only", {jpeg.begin(), jpeg.begin() + 20}},
  };
  for (const auto& c : cases) {
    PaintedFrame frame;
    EXPECT_FALSE(DecodeImage(c.bytes, frame)) << c.name;
  }
}

}  // namespace
}  // namespace cef_frames_test
