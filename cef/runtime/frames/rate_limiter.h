#pragma once

#include <chrono>

namespace cef_frames {

// Paces deliveries to at most `frames_per_second` a second over any long
// stretch, as a bucket of delivery credits refilled at that rate: a
// delivery that finds a credit goes at once. The bucket holds a few
// frames' worth, so that frames coming at about the limit's own rate but
// unevenly (the engine's frames come in pairs and threes after a stall of
// its pipe, and 8 to 25 ms apart at 60 a second) are not held for a slot:
// each held frame would wait up to an interval, and at a limit equal to
// the engine's own rate that was most frames. Any one second holds at most
// frames_per_second + Burst() deliveries. Not thread-safe: its owner's lock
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
  // How many deliveries the full bucket holds.
  int Burst() const { return burst_; }

 private:
  const Clock::duration interval_;
  const int burst_;
  // The bucket as a time: it holds (now - empty_at_) / interval_ credits,
  // at most burst_.
  Clock::time_point empty_at_{};
};

}  // namespace cef_frames
