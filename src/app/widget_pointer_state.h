#pragma once
// Whether the pointer is over the widget's shapes, and when that last changed
// or a press was last reported. Monotonic instants only; never stored.
#include <chrono>
#include <mutex>
#include <optional>

namespace vantory {

struct WidgetPointerSnapshot {
  bool inside = false;
  std::optional<std::chrono::steady_clock::time_point> inside_changed_at;
  std::optional<std::chrono::steady_clock::time_point> last_pressed_at;
};

class WidgetPointerState {
 public:
  void report(bool inside, bool pressed, std::chrono::steady_clock::time_point now);
  WidgetPointerSnapshot snapshot() const;

 private:
  mutable std::mutex mutex_;
  WidgetPointerSnapshot state_;
};

}  // namespace vantory
