#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// The outbox protocol of the upload (claim, mark synced, mark failed, status),
// the whole-outbox snapshot marks, and the sync snapshot.
void attach_sync_outbox(ipc::BodyTable& table);
}  // namespace vantory::commands
