#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// Table export (export_table_local, write_export_file) and the retention
// clean-up (cleanup_retention_local).
void attach_data_tools_local(ipc::BodyTable& table);
}  // namespace vantory::commands
