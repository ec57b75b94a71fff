/*
 * Counts tries with token buckets that refill by elapsed time whenever they are touched, so no
 * timer is needed. The public methods lock; bucket and prune rely on the lock being held.
 */
#include "try_limit.h"

#include <algorithm>

namespace vantory::cloud {
namespace {
// Above this many buckets, the full ones (nothing taken, or all refilled) are dropped.
constexpr size_t kPruneAbove = 4096;
}  // namespace

TryLimit::Bucket& TryLimit::bucket(const std::string& key, Clock::time_point now) {
  auto [it, inserted] = buckets_.try_emplace(key, Bucket{static_cast<double>(burst_), now});
  Bucket& b = it->second;
  if (!inserted) {
    // Fractions count: with a 10 s refill, 5 s add 0.5 tokens.
    const double refilled = std::chrono::duration<double>(now - b.at) / refill_;
    b.tokens = std::min(static_cast<double>(burst_), b.tokens + refilled);
    b.at = now;
  }
  return b;
}

void TryLimit::prune(Clock::time_point now) {
  if (buckets_.size() <= kPruneAbove) return;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double refilled = std::chrono::duration<double>(now - it->second.at) / refill_;
    // A full bucket equals a newly created one, so dropping it loses nothing.
    it = it->second.tokens + refilled >= burst_ ? buckets_.erase(it) : std::next(it);
  }
}

bool TryLimit::take(const std::vector<std::string>& keys) {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  prune(now);
  for (const auto& key : keys) {
    // All keys are checked before any is charged, so a refusal costs no tokens.
    if (bucket(key, now).tokens < 1.0) return false;
  }
  for (const auto& key : keys) bucket(key, now).tokens -= 1.0;
  return true;
}

void TryLimit::give_back(const std::vector<std::string>& keys) {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  for (const auto& key : keys) {
    Bucket& b = bucket(key, now);
    // Capped, because refilling may already have restored the token.
    b.tokens = std::min(static_cast<double>(burst_), b.tokens + 1.0);
  }
}

void TryLimit::clear() {
  std::lock_guard lock(mutex_);
  buckets_.clear();
}

}  // namespace vantory::cloud
