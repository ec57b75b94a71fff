#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// Starting, reading and editing time entries, and reading their activity totals.
void attach_time_entries_local(ipc::BodyTable& table);
}  // namespace vantory::commands
