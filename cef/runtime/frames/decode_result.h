#pragma once

namespace cef_frames {

// What a fast decoder made of an image.
enum class DecodeResult {
  kDecoded,
  kOtherForm,  // a form it leaves to stb_image (the frame is untouched)
  kDamaged,    // its form, but not readable whole
};

}  // namespace cef_frames
