#pragma once

#include <cstddef>

namespace cef_frames {

// The image decoder's own allocations. While a DecoderMemoryScope lives on
// a thread, the large blocks that thread frees are kept for its next frame
// rather than unmapped, so that each frame does not map and fault in its
// working megabytes afresh (about 5 ms for 800x600 under Wine). Only the
// few freed last are kept, each reused for a block of at least half its
// size: the blocks of a larger frame than the current ones do not stay. A
// block must be freed on the thread that allocated it (the decoder does so
// within one call).
void* DecoderAlloc(size_t size);
void* DecoderRealloc(void* block, size_t size);
void DecoderFree(void* block);
// Frees the calling thread's kept blocks, largest first, until at most
// `bytes` are kept.
void TrimDecoderMemory(size_t bytes);
// The bytes of the calling thread's kept blocks.
size_t KeptDecoderMemory();

class BlockCache;

// Keeps freed large blocks on the calling thread until it goes; one at a time
// per thread, around a decoding thread's loop. (Not a thread_local object:
// mingw-w64 runs thread_local destructors after the thread's storage is
// gone, which crashed here.)
class DecoderMemoryScope {
 public:
  DecoderMemoryScope();
  ~DecoderMemoryScope();
  DecoderMemoryScope(const DecoderMemoryScope&) = delete;
  DecoderMemoryScope& operator=(const DecoderMemoryScope&) = delete;

 private:
  BlockCache* cache_;
};

}  // namespace cef_frames
