#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "runtime/threads/mutex.h"

namespace cef_runtime {

// Work that needs a set-up engine, from any thread: it runs at once while
// the gate is open, else it waits, in the order it came, until the gate
// opens. The gate is shut while the engine starts or is being replaced, so
// that what the application asks for then is answered by the engine that
// comes next (with its cookies restored), never refused.
class EngineGate {
 public:
  // Any thread. Runs `work` on the calling thread while open; else on the
  // thread that opens the gate.
  void Run(std::function<void()> work);
  // Any thread: how many times the gate was shut so far.
  uint64_t Shuts();
  // Any thread: runs what waited, in order, then lets work through; unless
  // the gate was shut again since it counted `shuts` (the engine that was
  // to open it has ended), or is shut while this runs: then what is left
  // waits for the next Open.
  void Open(uint64_t shuts);
  // Any thread: from now on work waits.
  void Shut();
  bool IsOpen();

 private:
  Mutex lock_;  // guards everything below
  bool open_ = false;
  uint64_t shuts_ = 0;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace cef_runtime
