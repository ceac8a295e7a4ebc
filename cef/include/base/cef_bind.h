#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/cef_base.h"

namespace base {

// Binds a raw pointer without taking a reference: the caller keeps the
// object alive until the callback has run.
template <class T>
struct UnretainedWrapper {
  T* ptr;
  T* operator->() const { return ptr; }
  T& operator*() const { return *ptr; }
};
template <class T>
UnretainedWrapper<T> Unretained(T* ptr) {
  return {ptr};
}

namespace bind_internal {

// How a bound argument is kept: a raw pointer to a reference-counted
// object is kept as a reference (the object lives as long as the
// callback), everything else by value.
template <class T>
struct Stored {
  typedef std::decay_t<T> type;
};
template <class T>
  requires std::is_base_of_v<CefBase, T>
struct Stored<T*> {
  typedef CefRefPtr<T> type;
};

template <class T>
decltype(auto) Unwrap(T& value) {
  return value;
}
template <class T>
T* Unwrap(CefRefPtr<T>& value) {
  return value.get();
}
template <class T>
T* Unwrap(UnretainedWrapper<T>& value) {
  return value.ptr;
}

// The function and its bound arguments; the call appends the unbound ones.
template <class Functor, class... Bound>
class BindState {
 public:
  BindState(Functor functor, Bound... bound) : functor_(std::move(functor)), bound_(std::move(bound)...) {}

  template <class R, class... Args>
  operator Callback<R(Args...)>() const {
    BindState state = *this;
    return Callback<R(Args...)>(std::function<R(Args...)>([state](Args... args) mutable -> R {
      return static_cast<R>(state.Invoke(std::forward<Args>(args)...));
    }));
  }

  template <class... Args>
  decltype(auto) Invoke(Args&&... args) {
    return std::apply(
        [&](auto&... bound) -> decltype(auto) {
          return std::invoke(functor_, Unwrap(bound)..., std::forward<Args>(args)...);
        },
        bound_);
  }

 private:
  Functor functor_;
  std::tuple<Bound...> bound_;
};

}  // namespace bind_internal

// Binds a free function, a member function (the first bound argument is
// the object: a CefRefPtr, a raw pointer to a reference-counted object, or
// Unretained(pointer)) or a function object to leading arguments. The
// result converts to the Callback of the remaining arguments, for example
// base::Closure when every argument is bound. Results of the function are
// dropped by a Callback returning void.
template <class Functor, class... Args>
auto Bind(Functor functor, Args&&... args) {
  return bind_internal::BindState<Functor, typename bind_internal::Stored<std::remove_reference_t<Args>>::type...>(
      std::move(functor), std::forward<Args>(args)...);
}

}  // namespace base
