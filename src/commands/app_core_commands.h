#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// Commands answered by the command layer itself: text scale, restart, the
// widget pointer report, the screen-capture answers, the developer commands.
void attach_app_core_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
