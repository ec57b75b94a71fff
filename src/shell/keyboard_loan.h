#pragma once
// The widget is an override-redirect window: a click never gives it the
// keyboard. When a card takes typing, the shell lends it the X input focus and
// gives the focus back to the window that had it afterwards. This class keeps
// that loan; the X calls live in keyboard_focus.cpp.
#include <cstdint>
#include <optional>

namespace vantory::shell {

class KeyboardLoan {
 public:
  using Window = uint64_t;

  // The widget takes the focus from `focused` (0: none). The first lender is
  // kept across repeated takes.
  void take(Window widget, Window focused) {
    if (lent_to_ && *lent_to_ == widget) return;
    lent_to_ = widget;
    lender_ = focused != widget ? focused : 0;
  }

  // The window to give the focus back to, or nullopt when there is nothing to
  // do: no loan, or the user already moved the focus elsewhere.
  std::optional<Window> give_back(Window focused) {
    if (!lent_to_) return std::nullopt;
    Window widget = *lent_to_;
    Window lender = lender_;
    lent_to_.reset();
    lender_ = 0;
    if (focused != widget || lender == 0) return std::nullopt;
    return lender;
  }

  bool lent() const { return lent_to_.has_value(); }

 private:
  std::optional<Window> lent_to_;
  Window lender_ = 0;
};

}  // namespace vantory::shell
