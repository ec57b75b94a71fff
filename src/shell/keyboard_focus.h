#pragma once
// Lending the X keyboard focus to a window that a click does not focus (the
// override-redirect widget), and giving it back.
#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace vantory::shell {

// The failure text, or nullopt.
std::optional<std::string> take_keyboard_focus(GtkWindow* window);
std::optional<std::string> release_keyboard_focus(GtkWindow* window);

}  // namespace vantory::shell
