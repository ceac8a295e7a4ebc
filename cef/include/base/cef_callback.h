#pragma once

#include <functional>
#include <utility>

namespace base {

template <class Signature>
class Callback;

// A copyable function object of the framework's closure help; a
// default-constructed one is null and must not be run.
template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;
  explicit Callback(std::function<R(Args...)> function) : function_(std::move(function)) {}

  R Run(Args... args) const { return function_(std::forward<Args>(args)...); }
  bool is_null() const { return !function_; }
  void Reset() { function_ = nullptr; }

 private:
  std::function<R(Args...)> function_;
};

typedef Callback<void()> Closure;

}  // namespace base
