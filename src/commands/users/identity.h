#pragma once
// The identity commands: the active user id, the link probe of the launch
// gates, the identity cache reset of sign-out, and the profile storage folder.
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_identity(ipc::BodyTable& table);

}  // namespace vantory::commands
