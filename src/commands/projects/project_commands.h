#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// Creating, editing, archiving and listing projects and their totals.
void attach_project_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
