#pragma once
// The quick actions' view of the desktop: the tray's GTK menu and the X11
// key grab of Ctrl+Alt+Shift+L.
#include <functional>
#include <memory>

#include "services/quick_actions.h"
#include "shell/tray.h"

namespace vantory::shell {

// Drives the unplaced quick-action items of the tray in its menu.
std::unique_ptr<services::TrayMenuPort> make_tray_menu_port(TrayQuickActionHandles& handles);
// Grabs the shortcut on the X display; `pressed` runs on the main thread with
// the press's X server time in milliseconds.
std::unique_ptr<services::ShortcutPort> make_x11_shortcut_port(std::function<void(uint64_t)> pressed);
// GTK shows "&" as it is: the menu texts' "&&" become "&".
std::string gtk_menu_text(const std::string& text);

}  // namespace vantory::shell
