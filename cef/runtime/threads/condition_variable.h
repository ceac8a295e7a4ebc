/*
 * Every wait ends in Sleep, which gives up the lock while waiting and holds it again on return, so
 * the caller must own the lock beforehand. Relative times become steady_clock deadlines once, at
 * the start, so repeated wake-ups do not lengthen the total wait.
 */
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include "runtime/threads/mutex.h"

namespace cef_runtime {

// std::condition_variable's interface over a Windows condition variable,
// for a std::unique_lock of the layer's Mutex (see mutex.h for why).
class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  void notify_one() { WakeConditionVariable(&condition_); }
  void notify_all() { WakeAllConditionVariable(&condition_); }

  void wait(std::unique_lock<Mutex>& lock) { Sleep(lock, INFINITE); }
  template <class Predicate>
  void wait(std::unique_lock<Mutex>& lock, Predicate ready) {
    while (!ready()) wait(lock);
  }

  template <class Clock, class Duration>
  std::cv_status wait_until(std::unique_lock<Mutex>& lock, const std::chrono::time_point<Clock, Duration>& deadline) {
    // Rounded up, because 0.4 ms cut to 0 would make a caller's loop spin until the deadline. A
    // deadline already past gives a negative count, which the clamp turns into 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // INFINITE is a value of DWORD: a deadline farther than that waits in
    // steps, as spurious wake-ups may.
    Sleep(lock, static_cast<DWORD>(std::clamp<decltype(left)>(left, 0, INFINITE - 1)));
    // The clock decides, not the reason for waking: a notification that arrives as the deadline
    // passes is reported as a timeout.
    return Clock::now() < deadline ? std::cv_status::no_timeout : std::cv_status::timeout;
  }
  template <class Clock, class Duration, class Predicate>
  bool wait_until(std::unique_lock<Mutex>& lock, const std::chrono::time_point<Clock, Duration>& deadline,
                  Predicate ready) {
    while (!ready()) {
      // For that reason the predicate is asked once more, so a condition met just in time still
      // counts.
      if (wait_until(lock, deadline) == std::cv_status::timeout) return ready();
    }
    return true;
  }
  template <class Rep, class Period>
  std::cv_status wait_for(std::unique_lock<Mutex>& lock, const std::chrono::duration<Rep, Period>& time) {
    return wait_until(lock, std::chrono::steady_clock::now() + time);
  }
  template <class Rep, class Period, class Predicate>
  bool wait_for(std::unique_lock<Mutex>& lock, const std::chrono::duration<Rep, Period>& time, Predicate ready) {
    return wait_until(lock, std::chrono::steady_clock::now() + time, std::move(ready));
  }

 private:
  void Sleep(std::unique_lock<Mutex>& lock, DWORD ms) {
    // The last argument, 0, says the lock is held exclusively, as Mutex takes it.
    SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(), ms, 0);
  }

  CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};

}  // namespace cef_runtime
