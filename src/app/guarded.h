#pragma once
// A value behind one mutex that a failing holder poisons, as a panicking
// holder would: later lockers are told so instead of seeing a half-done change.
// The store's connections and the long-lived services' states both sit behind it.
#include <exception>
#include <mutex>
#include <type_traits>
#include <utility>

namespace vantory {

// The text of a lock whose holder failed inside it.
inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

// `Spared`: the exception type that leaves the value sound (an error value the
// holder reports, not a fault); void when every exception poisons.
template <typename T, typename Spared = void>
class Guarded {
 public:
  explicit Guarded(T value) : value_(std::move(value)) {}

  // Runs fn(T&) under the mutex and returns what it returns; on a poisoned
  // value fn does not run and refused() answers instead (it may throw).
  template <typename F, typename R>
  auto with_or(F&& fn, R&& refused) -> std::invoke_result_t<F, T&> {
    std::lock_guard lock(mutex_);
    if (poisoned_) return refused();
    try {
      return fn(value_);
    } catch (...) {
      if (!spared()) poisoned_ = true;
      throw;
    }
  }

  // Runs fn(T&) under the mutex and returns true; returns false without
  // running it when the mutex is poisoned.
  template <typename F>
  bool with(F&& fn) {
    return with_or(
        [&](T& value) {
          fn(value);
          return true;
        },
        [] { return false; });
  }

 private:
  // Whether the exception being handled is a Spared one.
  static bool spared() {
    if constexpr (std::is_void_v<Spared>) {
      return false;
    } else {
      try {
        throw;
      } catch (const Spared&) {
        return true;
      } catch (...) {
        return false;
      }
    }
  }

  std::mutex mutex_;
  T value_;
  bool poisoned_ = false;
};

}  // namespace vantory
