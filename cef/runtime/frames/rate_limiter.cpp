#include "runtime/frames/rate_limiter.h"

#include <algorithm>

namespace cef_frames {

RateLimiter::RateLimiter(int frames_per_second)
    : interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                std::max(1, frames_per_second)) {}

RateLimiter::Clock::time_point RateLimiter::EarliestSlot(int later) const {
  return due_ - interval_ + interval_ * later;
}

void RateLimiter::OnDelivered(Clock::time_point when) {
  due_ = std::max(due_, when) + interval_;
}

}  // namespace cef_frames
