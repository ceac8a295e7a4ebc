/*
 * Closures pushed from any thread queue under one lock and run oldest first, either by a posted
 * TID_RENDERER task or by a RunUntil wait that gets to them sooner.
 */
#include "runtime/v8/script_inbox.h"

#include <utility>

#include "include/wrapper/cef_helpers.h"
#include "runtime/threads/mutex.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

void ScriptInbox::Push(Item item) {
  {
    std::lock_guard<Mutex> hold(lock_);
    items_.push_back(std::move(item));
  }
  arrived_.notify_all();
  // One turn of TID_RENDERER per item; a turn finds nothing when a wait
  // has run the item already.
  PostToThread(TID_RENDERER, [this] { RunNext(0); });
}

bool ScriptInbox::RunUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  CEF_REQUIRE_RENDERER_THREAD();
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!done()) {
    const ULONGLONG now = GetTickCount64();
    // Checked only between items, so a long item can overrun the timeout.
    if (now >= deadline) return false;
    RunNext(static_cast<DWORD>(deadline - now));
  }
  return true;
}

bool ScriptInbox::RunNext(DWORD waitMs) {
  Item item;
  {
    std::unique_lock<Mutex> hold(lock_);
    if (!arrived_.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return !items_.empty(); })) return false;
    item = std::move(items_.front());
    items_.pop_front();
  }
  // Runs with lock_ released, so the item may itself call Push or RunUntil.
  item();
  return true;
}

void ScriptInbox::Clear() {
  // Declared before the guard, so the dropped items are destroyed after lock_ is released.
  std::deque<Item> dropped;
  std::lock_guard<Mutex> hold(lock_);
  dropped.swap(items_);
}

}  // namespace cef_runtime
