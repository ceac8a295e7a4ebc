/*
 * Decodes 8-bit, non-interlaced RGB and RGBA PNGs. Decode has ReadChunks check the header and join
 * the compressed data in compressed_, then inflates it and undoes the row filters from top to
 * bottom, since a row may build on the one above, converting each row to BGRA. Small frames are
 * inflated into rows_, large ones into the frame's own buffer. Later calls reuse the buffers, so a
 * decoder serves one call at a time.
 */
#include "runtime/frames/png_decoder.h"

#include <emmintrin.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/frames/frame_budget.h"
#include "runtime/frames/premultiplied_bgra.h"

namespace cef_frames {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkFrame = 12;  // length, type and CRC around a chunk's data
constexpr size_t kHeaderLength = 13;

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool IsType(const uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

// Bit 5 of a chunk type's first letter is clear for chunks a reader must
// understand.
bool IsCritical(const uint8_t* type) { return (type[0] & 0x20) == 0; }

// The five row filters, undone in place; `prior` is the row above, unfiltered
// (zeros above the first row), `bpp` the bytes of a pixel.
void UndoSub(uint8_t* row, size_t length, size_t bpp) {
  // The first pixel has nothing to its left and stays as it is. The loop must run forwards, as
  // row[i - bpp] has to be restored already: with bpp 3, 10 20 30 1 1 1 becomes 10 20 30 11 21 31.
  for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
}

// The engine's encoder filters every row this way: 16 bytes a step.
void UndoUp(uint8_t* row, const uint8_t* prior, size_t length) {
  size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    // No byte depends on another in its own row, so 16 are added at once, each wrapping at 256.
    // The loads are unaligned because a row starts one byte after its filter type.
    const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
  }
  for (; i < length; ++i) row[i] = uint8_t(row[i] + prior[i]);
}

void UndoAverage(uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
  for (size_t i = 0; i < length; ++i) {
    const unsigned left = i >= bpp ? row[i - bpp] : 0;
    // The sum is wider than a byte: 200 and 100 average to 150, where a sum cut to 8 bits would
    // give 22.
    row[i] = uint8_t(row[i] + ((left + prior[i]) >> 1));
  }
}

// Picks the neighbour nearest to left + above - above_left. Ties must go to left, then above, as
// in the encoder. For 10, 20 and 15 the estimate is 15, so above_left wins.
uint8_t Paeth(int left, int above, int above_left) {
  const int p = left + above - above_left;
  const int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - above_left);
  if (pa <= pb && pa <= pc) return uint8_t(left);
  return uint8_t(pb <= pc ? above : above_left);
}

void UndoPaeth(uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
  for (size_t i = 0; i < length; ++i) {
    const bool first = i < bpp;
    row[i] = uint8_t(row[i] + Paeth(first ? 0 : row[i - bpp], prior[i], first ? 0 : prior[i - bpp]));
  }
}

// False for a filter type that does not exist.
bool UndoFilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
  switch (filter) {
    case 0: return true;
    case 1: UndoSub(row, length, bpp); return true;
    case 2: UndoUp(row, prior, length); return true;
    case 3: UndoAverage(row, prior, length, bpp); return true;
    case 4: UndoPaeth(row, prior, length, bpp); return true;
    default: return false;
  }
}

// A buffer kept from a frame more than twice this one's size is let go
// before it is reused.
void FitBuffer(std::vector<uint8_t>& buffer, size_t needed) {
  // Swapping with an empty vector frees the memory, which clear or a smaller resize would keep.
  if (buffer.capacity() > 2 * needed) std::vector<uint8_t>().swap(buffer);
}

}  // namespace

struct PngDecoder::Header {
  int width = 0;
  int height = 0;
  size_t channels = 0;  // 3 RGB, 4 RGBA
};

PngDecoder::PngDecoder() : inflater_(libdeflate_alloc_decompressor()) {}

PngDecoder::~PngDecoder() {
  if (inflater_) libdeflate_free_decompressor(inflater_);
}

DecodeResult PngDecoder::Decode(const uint8_t* data, size_t size, PaintedFrame& frame) {
  if (!inflater_) return DecodeResult::kOtherForm;
  Header header;
  const DecodeResult read = ReadChunks(data, size, header);
  if (read != DecodeResult::kDecoded) return read;

  const size_t row_bytes = header.width * header.channels;
  // Each row has one filter byte in front: 800x600 RGB gives (2400 + 1) * 600 = 1,440,600 bytes.
  const size_t inflated = (row_bytes + 1) * header.height;
  if (FrameBudget::IsLarge(size_t(header.width) * header.height * 4))
    return DecodeInPlace(header, frame) ? DecodeResult::kDecoded : DecodeResult::kDamaged;
  FitBuffer(rows_, inflated);
  rows_.resize(inflated);
  // With null for the actual size, libdeflate succeeds only when the data fills exactly `inflated`
  // bytes, so Unfilter finds every row complete.
  if (libdeflate_zlib_decompress(inflater_, compressed_.data(), compressed_.size(), rows_.data(),
                                 inflated, nullptr) != LIBDEFLATE_SUCCESS)
    return DecodeResult::kDamaged;
  return Unfilter(header, frame) ? DecodeResult::kDecoded : DecodeResult::kDamaged;
}

void PngDecoder::Trim(size_t bytes) {
  if (KeptBytes() <= bytes) return;
  std::vector<uint8_t>().swap(compressed_);
  std::vector<uint8_t>().swap(rows_);
  std::vector<uint8_t>().swap(above_first_);
}

size_t PngDecoder::KeptBytes() const { return compressed_.capacity() + rows_.capacity() + above_first_.capacity(); }

DecodeResult PngDecoder::ReadChunks(const uint8_t* data, size_t size, Header& header) {
  if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
    return DecodeResult::kOtherForm;
  compressed_.clear();
  size_t at = sizeof(kSignature);
  bool first = true;
  while (true) {
    if (size - at < kChunkFrame) return DecodeResult::kDamaged;
    const size_t length = BigEndian32(data + at);
    const uint8_t* type = data + at + 4;
    const uint8_t* body = data + at + 8;
    // Compared by subtraction, as adding a length of up to 0xFFFFFFFF to `at` could wrap where
    // size_t has 32 bits. This also keeps `at` from passing `size`, which the subtractions rely
    // on.
    if (length > size - at - kChunkFrame) return DecodeResult::kDamaged;
    at += kChunkFrame + length;
    // One test for two rules: the first chunk must be IHDR, and no later one may be.
    if (first != IsType(type, "IHDR")) return DecodeResult::kDamaged;
    first = false;
    if (IsType(type, "IHDR")) {
      if (length != kHeaderLength) return DecodeResult::kDamaged;
      const uint32_t width = BigEndian32(body), height = BigEndian32(body + 4);
      const uint8_t depth = body[8], colour = body[9], interlace = body[12];
      if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
          body[10] != 0 || body[11] != 0 || interlace > 1)
        return DecodeResult::kDamaged;
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) return DecodeResult::kOtherForm;
      header = {int(width), int(height), colour == 6 ? 4u : 3u};
    } else if (IsType(type, "IDAT")) {
      // The IDAT chunks together form one zlib stream, which may be cut anywhere, so they are
      // joined before inflating.
      compressed_.insert(compressed_.end(), body, body + length);
    } else if (IsType(type, "IEND")) {
      if (compressed_.capacity() > 2 * compressed_.size()) compressed_.shrink_to_fit();
      return compressed_.empty() ? DecodeResult::kDamaged : DecodeResult::kDecoded;
    } else if (IsType(type, "tRNS") || IsType(type, "CgBI") ||
               (IsCritical(type) && !IsType(type, "PLTE"))) {
      // tRNS adds transparency that the RGB path would lose. PLTE is only a suggestion for RGB and
      // RGBA images, so it is skipped, as are other chunks a reader may ignore.
      return DecodeResult::kOtherForm;
    }
  }
}

// The inflated rows lie at the end of the frame's own buffer, which holds
// the larger of them and the pixels: row y's pixels, written after the row
// is unfiltered into a copy, end before row y + 1 begins (for RGB rows
// because they start (y + 1) * (width - 1) bytes further in).
bool PngDecoder::DecodeInPlace(const Header& header, PaintedFrame& frame) {
  const size_t row_bytes = header.width * header.channels;
  const size_t inflated = (row_bytes + 1) * header.height;
  const size_t pixels = size_t(header.width) * header.height * 4;
  frame.width = header.width;
  frame.height = header.height;
  frame.bgra.resize(std::max(pixels, inflated));
  uint8_t* const rows = frame.bgra.data() + (frame.bgra.size() - inflated);
  if (libdeflate_zlib_decompress(inflater_, compressed_.data(), compressed_.size(), rows, inflated, nullptr) !=
      LIBDEFLATE_SUCCESS)
    return false;
  FitBuffer(above_first_, row_bytes);
  above_first_.assign(row_bytes, 0);
  uint8_t* const prior = above_first_.data();  // the row above, unfiltered
  bool opaque = true;
  for (int y = 0; y < header.height; ++y) {
    uint8_t* line = rows + y * (row_bytes + 1);
    if (!UndoFilter(line[0], line + 1, prior, row_bytes, header.channels)) return false;
    // The pixels may overwrite this row: for 4x2 RGB the rows begin at bytes 6 and 19 of 32, and
    // row 0's pixels fill bytes 0 to 15. The copy feeds the conversion and is the row above for
    // the next one.
    std::memcpy(prior, line + 1, row_bytes);
    uint8_t* out = frame.bgra.data() + size_t(y) * header.width * 4;
    // With && instead of &=, the rows after the first translucent one would not be converted.
    if (header.channels == 4) opaque &= RgbaToPremultipliedBgra(prior, header.width, out);
    else RgbToBgra(prior, header.width, out);
  }
  // RGBA rows take one byte more than their pixels, so a height of 600 leaves 600 bytes to cut
  // off.
  frame.bgra.resize(pixels);
  frame.opaque = opaque;
  return true;
}

bool PngDecoder::Unfilter(const Header& header, PaintedFrame& frame) {
  const size_t row_bytes = header.width * header.channels;
  frame.width = header.width;
  frame.height = header.height;
  frame.bgra.resize(size_t(header.width) * header.height * 4);
  FitBuffer(above_first_, row_bytes);
  above_first_.assign(row_bytes, 0);
  bool opaque = true;
  const uint8_t* prior = above_first_.data();
  for (int y = 0; y < header.height; ++y) {
    uint8_t* line = rows_.data() + y * (row_bytes + 1);
    uint8_t* row = line + 1;
    if (!UndoFilter(line[0], row, prior, row_bytes, header.channels)) return false;
    uint8_t* out = frame.bgra.data() + size_t(y) * header.width * 4;
    if (header.channels == 4) opaque &= RgbaToPremultipliedBgra(row, header.width, out);
    else RgbToBgra(row, header.width, out);
    // The restored row stays intact in rows_, since the pixels go to the frame, so a pointer is
    // enough here.
    prior = row;
  }
  frame.opaque = opaque;
  return true;
}

}  // namespace cef_frames
