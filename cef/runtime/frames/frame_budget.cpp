#include "runtime/frames/frame_budget.h"

#include <algorithm>

#include "runtime/frames/decode_pool.h"

namespace cef_frames {

FrameBudget& FrameBudget::Process() {
  // Never destroyed: frames let go during the process's end still give
  // their bytes back.
  static FrameBudget* const budget = new FrameBudget(kBudgetBytes, kKeptBytes);
  return *budget;
}

FrameBudget::FrameBudget(size_t budgetBytes, size_t keptBytes)
    : budget_(budgetBytes), kept_share_(keptBytes) {}

bool FrameBudget::Fits(size_t bytes) const {
  // With only kept bytes taken nothing in flight can give any back: the
  // frame goes in beside them, so that one always can.
  return used_ + bytes <= budget_ || used_ == kept_;
}

bool FrameBudget::Take(size_t bytes, Ticket& ticket) {
  std::lock_guard lock(mutex_);
  const bool first = waiting_.empty() || waiting_.front() == ticket;
  if (!first || !Fits(bytes)) {
    if (ticket == 0) waiting_.push_back(ticket = ++last_ticket_);
    return false;
  }
  if (ticket != 0) waiting_.pop_front();
  ticket = 0;
  used_ += bytes;
  return true;
}

void FrameBudget::Cancel(Ticket& ticket) {
  if (ticket == 0) return;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    const auto it = std::find(waiting_.begin(), waiting_.end(), ticket);
    // The next one may go now.
    wake = it == waiting_.begin();
    if (it != waiting_.end()) waiting_.erase(it);
  }
  ticket = 0;
  if (wake) DecodePool::WakeShared();
}

void FrameBudget::Release(size_t bytes, bool kept) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
    if (kept) kept_ -= bytes;
    wake = !waiting_.empty();
  }
  if (wake) DecodePool::WakeShared();
}

bool FrameBudget::Keep(size_t bytes) {
  std::lock_guard lock(mutex_);
  if (IsLarge(bytes) || !waiting_.empty() || used_ > budget_ || kept_ + bytes > kept_share_) return false;
  kept_ += bytes;
  return true;
}

void FrameBudget::Unkeep(size_t bytes) {
  std::lock_guard lock(mutex_);
  kept_ -= bytes;
}

bool FrameBudget::Spent() const {
  std::lock_guard lock(mutex_);
  return !waiting_.empty() || used_ > budget_;
}

size_t FrameBudget::Used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

size_t FrameBudget::KeptUsed() const {
  std::lock_guard lock(mutex_);
  return kept_;
}

}  // namespace cef_frames
