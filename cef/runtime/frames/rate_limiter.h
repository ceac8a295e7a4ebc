#pragma once

#include <chrono>

namespace cef_frames {

// Paces deliveries to at most `frames_per_second` a second over any long
// stretch, while letting one delivery come up to half an interval early so
// that frames which arrive at the limit's own rate, with jitter, are not
// held back a whole interval. Not thread-safe: its owner's lock guards it.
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
