#include "runtime/frames/frame_budget.h"

#include <utility>

#include "runtime/frames/decode_pool.h"

namespace cef_frames {

FrameBudget& FrameBudget::Process() {
  // Never destroyed: frames let go during the process's end still give
  // their bytes back.
  static FrameBudget* const budget = new FrameBudget(kBudgetBytes);
  return *budget;
}

FrameBudget::FrameBudget(size_t budgetBytes) : budget_(budgetBytes) {}

bool FrameBudget::Take(size_t bytes) {
  std::lock_guard lock(mutex_);
  const bool large = IsLarge(bytes);
  if (large && large_ > 0 && used_ + bytes > budget_) {
    waiting_ = true;
    return false;
  }
  used_ += bytes;
  if (large) ++large_;
  return true;
}

void FrameBudget::Release(size_t bytes) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
    if (IsLarge(bytes)) --large_;
    wake = std::exchange(waiting_, false);
  }
  if (wake) DecodePool::WakeShared();
}

bool FrameBudget::Spent() const {
  std::lock_guard lock(mutex_);
  return used_ > budget_;
}

size_t FrameBudget::Used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

}  // namespace cef_frames
