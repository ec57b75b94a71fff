#pragma once
// Workbook notes: free-form notes pinned to a moment and a local day.
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_workbook_notes_local(ipc::BodyTable& table);

}  // namespace vantory::commands
