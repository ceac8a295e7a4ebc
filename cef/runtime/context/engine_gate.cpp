#include "runtime/context/engine_gate.h"

#include <utility>

namespace cef_runtime {

void EngineGate::Run(std::function<void()> work) {
  {
    std::lock_guard<Mutex> hold(lock_);
    if (!open_) {
      waiting_.push_back(std::move(work));
      return;
    }
  }
  work();
}

uint64_t EngineGate::Shuts() {
  std::lock_guard<Mutex> hold(lock_);
  return shuts_;
}

void EngineGate::Open(uint64_t shuts) {
  // One at a time and outside the lock: work may ask for more, which
  // queues behind it.
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<Mutex> hold(lock_);
      if (shuts_ != shuts) return;
      if (waiting_.empty()) {
        open_ = true;
        return;
      }
      work = std::move(waiting_.front());
      waiting_.pop_front();
    }
    work();
  }
}

void EngineGate::Shut() {
  std::lock_guard<Mutex> hold(lock_);
  open_ = false;
  ++shuts_;
}

bool EngineGate::IsOpen() {
  std::lock_guard<Mutex> hold(lock_);
  return open_;
}

}  // namespace cef_runtime
