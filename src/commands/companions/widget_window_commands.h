#pragma once
// The widget window's native services: raise, z-order report, transparency
// repair, the application in front and its anchor.
#include <optional>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_widget_window_commands(ipc::BodyTable& table);

// Makes the labelled window see-through again and checks that a compositing
// manager draws it so; the failure text, or nullopt (also when there is no
// such window).
std::optional<std::string> apply_transparency_repair(AppContext& app, std::string_view label);

}  // namespace vantory::commands
