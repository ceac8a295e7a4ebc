#pragma once

#include <windows.h>

#include <mutex>

namespace cef_runtime {

// A lock for std::unique_lock and std::lock_guard over a slim reader/writer
// lock, for the layer's busy hand-offs between threads. The C++ library's
// own mutex and condition variable of this toolchain wait on kernel
// semaphores; a slim lock and its condition variable wait in the process
// (on Windows, and under Wine, whose kernel objects cost a round trip to
// its server on every wait and wake: measured ~6x slower per hand-off).
class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() { AcquireSRWLockExclusive(&lock_); }
  bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != 0; }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }
  SRWLOCK* native_handle() { return &lock_; }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

}  // namespace cef_runtime
