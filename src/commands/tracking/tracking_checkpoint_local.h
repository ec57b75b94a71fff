#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// The heartbeat and final checkpoints of a running entry.
void attach_tracking_checkpoint_local(ipc::BodyTable& table);
}  // namespace vantory::commands
