#pragma once
// A value behind one mutex that a failing holder poisons, as a panicking
// holder would: later lockers are told so instead of seeing a half-done change.
#include <mutex>
#include <utility>

namespace vantory::services {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

template <typename T>
class Guarded {
 public:
  explicit Guarded(T value) : value_(std::move(value)) {}

  // Runs fn(T&) under the mutex and returns true; returns false without
  // running it when the mutex is poisoned. Anything fn throws poisons it.
  template <typename F>
  bool with(F&& fn) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return false;
    try {
      fn(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
    return true;
  }

 private:
  std::mutex mutex_;
  T value_;
  bool poisoned_ = false;
};

}  // namespace vantory::services
