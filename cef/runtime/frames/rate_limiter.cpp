#include "runtime/frames/rate_limiter.h"

#include <algorithm>

namespace cef_frames {

namespace {

// Credits the bucket holds: a fifteenth of a second of frames, at least
// two. 60 a second: 4; measured on the heavy 1280 x 720 page at 60 a
// second, frames then waited 1 ms on average for a credit, where two
// credits made them wait 12 ms.
int BurstFor(int frames_per_second) { return std::max(2, frames_per_second / 15); }

}  // namespace

RateLimiter::RateLimiter(int frames_per_second)
    : interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                std::max(1, frames_per_second)),
      burst_(BurstFor(std::max(1, frames_per_second))) {}

RateLimiter::Clock::time_point RateLimiter::EarliestSlot(int later) const {
  return empty_at_ + interval_ * (later + 1);
}

void RateLimiter::OnDelivered(Clock::time_point when) {
  empty_at_ = std::max(empty_at_, when - interval_ * burst_) + interval_;
}

}  // namespace cef_frames
