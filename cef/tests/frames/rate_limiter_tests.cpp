#include "runtime/frames/rate_limiter.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using cef_frames::RateLimiter;
using Clock = RateLimiter::Clock;
using std::chrono::microseconds;

// A clock of the test's own: the limiter only compares the times it is given.
const Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1);

Clock::time_point At(double ms) { return kStart + microseconds(static_cast<int64_t>(ms * 1000)); }

// Frames offered every millisecond for three seconds, each delivered as
// soon as the limiter allows: no one second holds more than the rate and
// the bucket, and over the whole stretch the rate holds.
TEST(RateLimiterTest, KeepsToTheRateWithAtMostTheBurstInAnySecond) {
  for (int rate : {1, 10, 30, 60, 144}) {
    SCOPED_TRACE(rate);
    RateLimiter limiter(rate);
    std::deque<Clock::time_point> lastSecond;
    int delivered = 0;
    for (double ms = 0; ms < 3000; ms += 1) {
      if (limiter.EarliestSlot(0) > At(ms)) continue;
      limiter.OnDelivered(At(ms));
      ++delivered;
      lastSecond.push_back(At(ms));
      while (lastSecond.front() <= At(ms) - std::chrono::seconds(1)) lastSecond.pop_front();
      ASSERT_LE(lastSecond.size(), size_t(rate + limiter.Burst()));
    }
    EXPECT_GE(delivered, 3 * rate);
    EXPECT_LE(delivered, 3 * rate + limiter.Burst());
  }
}

// The engine's frames at the limit's own rate as they come: uneven, and
// after a stall of its pipe three late frames together. None waits for a
// slot.
TEST(RateLimiterTest, HoldsNoFrameThatComesAtTheRateUnevenly) {
  const double interval = 1000.0 / 60;
  const double offsets[] = {0, 0.4, -0.4, 0.45, -0.45, 0, 2.5, 1.6, 1.7, 0, 0.1, -0.3};
  RateLimiter limiter(60);
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 12; ++i) {
      const Clock::time_point arrival = At(((round * 12 + i) + offsets[i]) * interval);
      SCOPED_TRACE(round * 12 + i);
      ASSERT_LE(limiter.EarliestSlot(0), arrival);
      limiter.OnDelivered(arrival);
    }
  }
}

// EarliestSlot counts deliveries after the next one an interval apart,
// once the bucket is empty.
TEST(RateLimiterTest, PlacesLaterDeliveriesAnIntervalApartWhenTheBucketIsEmpty) {
  RateLimiter limiter(50);
  for (int i = 0; i < limiter.Burst(); ++i) limiter.OnDelivered(At(0));
  EXPECT_EQ(limiter.EarliestSlot(0), At(20));
  EXPECT_EQ(limiter.EarliestSlot(2), At(60));
  limiter.OnDelivered(At(20));
  EXPECT_EQ(limiter.EarliestSlot(0), At(40));
}

}  // namespace
