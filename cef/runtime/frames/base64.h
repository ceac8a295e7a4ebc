#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cef_frames {

// Decodes standard base64 (with or without '=' padding) into `out`. False,
// with `out` unspecified, for any other character or a truncated group.
// Written here rather than taken from crypt32: Wine's CryptStringToBinaryA
// needs about 40 ms for one 1280x720 frame, this about 2 ms.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out);

}  // namespace cef_frames
