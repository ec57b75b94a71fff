#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// The activity monitor and the microphone probe: start_activity_monitoring,
// stop_activity_monitoring, get_last_activity_time, set_mic_probe_boundary,
// set_mic_activity_enabled, get_mic_activity_status.
void attach_activity_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
