#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// The tray's quick actions, the global shortcut and the widget log.
void attach_quick_actions_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
