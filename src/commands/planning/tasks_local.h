#pragma once
// Tasks: what the person plans, with a day, a time slot and a board status.
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_tasks_local(ipc::BodyTable& table);

}  // namespace vantory::commands
