#pragma once
// Shared cells of the tracking states: one atomic value on the heap, held by
// the state and by every thread that uses it, so a thread never outlives
// what it reads. Every operation on them is sequentially consistent.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

namespace vantory::services {

template <typename T>
using Cell = std::shared_ptr<std::atomic<T>>;

template <typename T>
Cell<T> make_cell(T value) {
  return std::make_shared<std::atomic<T>>(value);
}

inline uint64_t saturating_add(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

inline uint64_t saturating_sub(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

inline uint64_t saturating_mul(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}

}  // namespace vantory::services
