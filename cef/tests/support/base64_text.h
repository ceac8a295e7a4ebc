#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

// The bytes as Base64 (standard alphabet, no line breaks), from crypt32, so
// that a fault of the project's own decoders shows.
std::string Base64(const void* data, size_t size);
// Any contiguous bytes: a std::string, a std::vector<uint8_t>.
template <class Bytes>
std::string Base64(const Bytes& bytes) {
  return Base64(bytes.data(), bytes.size());
}

}  // namespace testing_support
