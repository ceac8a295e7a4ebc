#pragma once

#include <chrono>

namespace cef_frames {

// Paces deliveries to at most `frames_per_second` a second over any long
// stretch, while letting a delivery come up to one interval early: frames
// that arrive at about the limit's own rate but unevenly (two together
// after a stall of the engine's pipe) then all go out instead of every
// other one being replaced while it waits. Any one second holds at most
// frames_per_second + 2 deliveries. Not thread-safe: its owner's lock
// guards it.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RateLimiter(int frames_per_second);

  // The earliest time at which the delivery `later` places after the next
  // one may happen (0: the next delivery).
  Clock::time_point EarliestSlot(int later) const;
  // Records a delivery made at `when`.
  void OnDelivered(Clock::time_point when);

 private:
  const Clock::duration interval_;
  // When the next delivery would be due at an exactly even pace.
  Clock::time_point due_{};
};

}  // namespace cef_frames
