#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// Native notifications: show, update progress, dismiss, clear, list.
void attach_notification_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
