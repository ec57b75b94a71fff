#pragma once
// The counting end of the input hooks. Called for every input event of the
// desktop, so each call is a few atomic operations: no allocation, no lock,
// no log line. A counter belongs to one metrics thread; once a newer thread
// has started (or a stop came) it counts nothing, so two hooks never count
// the same input twice.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/signal_sources.h"
#include "services/cells.h"

namespace vantory::services {

struct MetricsCounters {
  Cell<uint64_t> keystrokes;
  Cell<uint64_t> mouse_clicks;
  Cell<uint64_t> left_clicks;
  Cell<uint64_t> right_clicks;
  Cell<uint64_t> middle_clicks;
  Cell<uint64_t> scroll_events;
  Cell<uint64_t> scroll_distance_units;
  Cell<uint64_t> mouse_distance_px;
};

class InputCounters final : public platform::InputEvents {
 public:
  InputCounters(MetricsCounters counters, Cell<uint64_t> generation, uint64_t thread_generation)
      : c_(std::move(counters)), generation_(std::move(generation)), thread_generation_(thread_generation) {}

  void key_down() noexcept override {
    if (current()) c_.keystrokes->fetch_add(1);
  }

  void button_down(platform::MouseButton button) noexcept override {
    if (!current()) return;
    switch (button) {
      case platform::MouseButton::Left: c_.left_clicks->fetch_add(1); break;
      case platform::MouseButton::Right: c_.right_clicks->fetch_add(1); break;
      case platform::MouseButton::Middle: c_.middle_clicks->fetch_add(1); break;
    }
    c_.mouse_clicks->fetch_add(1);
  }

  void wheel(int32_t delta) noexcept override {
    if (!current()) return;
    c_.scroll_events->fetch_add(1);
    uint64_t distance = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(delta)));
    if (distance > 0) c_.scroll_distance_units->fetch_add(distance);
  }

  // Travel between successive positions; the first position after a start
  // has nothing to measure from.
  void pointer_at(int32_t x, int32_t y) noexcept override {
    if (!current()) return;
    uint64_t previous = last_position_.exchange(pack(x, y));
    auto px = static_cast<int32_t>(static_cast<uint32_t>(previous >> 32));
    auto py = static_cast<int32_t>(static_cast<uint32_t>(previous));
    if (px == kNone || py == kNone) return;
    // In 64 bits, so no difference of two 32-bit coordinates can overflow.
    uint64_t distance =
        static_cast<uint64_t>(std::llabs(int64_t{x} - px)) + static_cast<uint64_t>(std::llabs(int64_t{y} - py));
    if (distance > 0) add_saturating(*c_.mouse_distance_px, distance);
  }

 private:
  // A coordinate at the 32-bit minimum marks "no previous position".
  static constexpr int32_t kNone = std::numeric_limits<int32_t>::min();
  static constexpr uint64_t pack(int32_t x, int32_t y) {
    return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y);
  }
  static void add_saturating(std::atomic<uint64_t>& cell, uint64_t amount) {
    uint64_t old = cell.load();
    while (!cell.compare_exchange_weak(old, saturating_add(old, amount))) {
    }
  }
  bool current() const noexcept { return generation_->load(std::memory_order_relaxed) == thread_generation_; }

  MetricsCounters c_;
  Cell<uint64_t> generation_;
  uint64_t thread_generation_;
  std::atomic<uint64_t> last_position_{pack(kNone, kNone)};
};

}  // namespace vantory::services
