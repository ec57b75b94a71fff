#pragma once
// Plan blocks: planned slots on the calendar with an ordered task checklist.
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_plan_local(ipc::BodyTable& table);

}  // namespace vantory::commands
