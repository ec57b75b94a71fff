#pragma once
// session_store, session_load and session_clear: the stored sign-in session.
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_session(ipc::BodyTable& table);

}  // namespace vantory::commands
