#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// create_user, get_user, get_all_users, get_current_user, update_user,
// delete_user, complete_onboarding, update_onboarding_step.
void attach_user_commands(ipc::BodyTable& table);
}  // namespace vantory::commands
