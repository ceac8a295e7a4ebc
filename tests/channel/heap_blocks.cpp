/*
 * Replaces global operator new and delete so that one atomic counter rises with a successful
 * allocation and falls when a block is freed.
 */
#include "tests/channel/heap_blocks.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_liveBlocks{0};

void* AllocateOrNull(std::size_t size) noexcept {
  // malloc(0) may return null, which would pass for running out of memory, while operator new must
  // give a real block even for size 0.
  void* block = std::malloc(size ? size : 1);
  if (block) g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* Allocate(std::size_t size) {
  void* block = AllocateOrNull(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void Free(void* block) noexcept {
  // Deleting null is allowed and was never counted, so it must not lower the counter.
  if (!block) return;
  g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

int64_t LiveHeapBlocks() { return g_liveBlocks.load(); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
