// Every command group that has a body. A command whose group is not listed
// here answers "Internal error: <name> is not available yet".
#include "commands/app_core_commands.h"
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_all(ipc::BodyTable& table) {
  attach_app_core_commands(table);
}

}  // namespace vantory::commands
