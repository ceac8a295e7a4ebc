#include "runtime/frames/decoder_memory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace cef_frames {
namespace {

// Blocks this size or larger are kept; a decoded frame's are megabytes.
constexpr size_t kLargeBlock = 64 * 1024;
// A frame needs about three: compressed data, rows, pixels.
constexpr size_t kKeptPerThread = 4;

// Sits before each block's bytes; 16 bytes keep those aligned as malloc's.
struct alignas(16) Header {
  size_t capacity;
};

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }
void* BytesOf(Header* header) { return header + 1; }

}  // namespace

// A thread's idle large blocks, freed with its DecoderMemoryScope.
class BlockCache {
 public:
  ~BlockCache() {
    for (Header* h : idle_) std::free(h);
  }
  // The smallest kept block of `size` bytes up to twice that, or null. A
  // much larger block is not handed out for a small one, so that it is not
  // kept in use: blocks of a larger frame than the current ones age out.
  Header* Take(size_t size) {
    auto best = idle_.end();
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
      const size_t capacity = (*it)->capacity;
      if (capacity >= size && capacity / 2 <= size && (best == idle_.end() || capacity < (*best)->capacity)) best = it;
    }
    if (best == idle_.end()) return nullptr;
    Header* h = *best;
    idle_.erase(best);
    return h;
  }
  // Keeps `h`, dropping the block kept longest when full: the newest are
  // those of the frames being decoded now.
  void Give(Header* h) {
    idle_.push_back(h);
    if (idle_.size() <= kKeptPerThread) return;
    std::free(idle_.front());
    idle_.erase(idle_.begin());
  }
  size_t KeptBytes() const {
    size_t kept = 0;
    for (Header* h : idle_) kept += h->capacity;
    return kept;
  }
  // Frees the largest blocks until at most `bytes` are kept.
  void Trim(size_t bytes) {
    size_t kept = 0;
    for (Header* h : idle_) kept += h->capacity;
    while (kept > bytes) {
      auto largest = idle_.begin();
      for (auto it = idle_.begin(); it != idle_.end(); ++it)
        if ((*it)->capacity > (*largest)->capacity) largest = it;
      kept -= (*largest)->capacity;
      std::free(*largest);
      idle_.erase(largest);
    }
  }

 private:
  std::vector<Header*> idle_;
};

namespace {

// The calling thread's cache; null outside a DecoderMemoryScope.
thread_local BlockCache* cache = nullptr;

}  // namespace

DecoderMemoryScope::DecoderMemoryScope() : cache_(new BlockCache) { cache = cache_; }

DecoderMemoryScope::~DecoderMemoryScope() {
  cache = nullptr;
  delete cache_;
}

void TrimDecoderMemory(size_t bytes) {
  if (cache) cache->Trim(bytes);
}

size_t KeptDecoderMemory() { return cache ? cache->KeptBytes() : 0; }

void* DecoderAlloc(size_t size) {
  if (cache && size >= kLargeBlock) {
    if (Header* h = cache->Take(size)) return BytesOf(h);
  }
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  if (!h) return nullptr;
  h->capacity = size;
  return BytesOf(h);
}

void* DecoderRealloc(void* block, size_t size) {
  if (!block) return DecoderAlloc(size);
  Header* h = HeaderOf(block);
  if (h->capacity >= size) return block;
  void* grown = DecoderAlloc(size);
  if (!grown) return nullptr;
  std::memcpy(grown, block, h->capacity);
  DecoderFree(block);
  return grown;
}

void DecoderFree(void* block) {
  if (!block) return;
  Header* h = HeaderOf(block);
  if (cache && h->capacity >= kLargeBlock) cache->Give(h);
  else std::free(h);
}

}  // namespace cef_frames
