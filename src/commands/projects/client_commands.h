#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// Clients: create, edit, notes, archive, restore, delete, list, and a project's client.
void attach_client_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
