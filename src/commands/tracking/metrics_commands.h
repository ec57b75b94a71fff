#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// The input metrics: get_activity_metrics, start_metrics_tracking,
// stop_metrics_tracking, reset_activity_metrics.
void attach_metrics_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
