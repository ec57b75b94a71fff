#include "app/widget_pointer_state.h"

namespace vantory {

void WidgetPointerState::report(bool inside, bool pressed, std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (inside != state_.inside) {
    state_.inside = inside;
    state_.inside_changed_at = now;
  }
  // A press means the pointer is over a shape, whatever the flag said; the
  // change time stays where the last real report put it.
  if (pressed) {
    state_.inside = true;
    state_.last_pressed_at = now;
  }
}

WidgetPointerSnapshot WidgetPointerState::snapshot() const {
  std::lock_guard lock(mutex_);
  return state_;
}

}  // namespace vantory
