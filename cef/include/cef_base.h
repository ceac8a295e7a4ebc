#pragma once

#include <atomic>

#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"

// The base of every reference-counted object of the framework and of the
// objects an application hands to it.
class CefBase {
 public:
  // Takes a reference.
  virtual void AddRef() const = 0;
  // Drops a reference; true when it was the last one and the object is gone.
  virtual bool Release() const = 0;
  // True when exactly one reference exists.
  virtual bool HasOneRef() const = 0;

 protected:
  virtual ~CefBase() {}
};

// A thread-safe reference count, as IMPLEMENT_REFCOUNTING uses it.
class CefRefCount {
 public:
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when the count reached 0.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<int> count_{0};
};

// Implements CefBase's three operations for `ClassName`, which is deleted
// when its last reference goes.
#define IMPLEMENT_REFCOUNTING(ClassName)                               \
 public:                                                               \
  void AddRef() const override { ref_count_.AddRef(); }                \
  bool Release() const override {                                      \
    if (ref_count_.Release()) {                                        \
      delete static_cast<const ClassName*>(this);                      \
      return true;                                                     \
    }                                                                  \
    return false;                                                      \
  }                                                                    \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); }   \
                                                                       \
 private:                                                              \
  CefRefCount ref_count_

// Marks a class as one that is neither copied nor assigned.
#define DISALLOW_COPY_AND_ASSIGN(ClassName) \
  ClassName(const ClassName&) = delete;     \
  void operator=(const ClassName&) = delete
