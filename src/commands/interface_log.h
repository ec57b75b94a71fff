#pragma once
// The interface's warnings and errors in the app's log, beside the backend's:
// standard output for a warning, standard error for an error, as the
// backend's own lines go.
#include <cstddef>
#include <string>
#include <string_view>

#include "ipc/body_table.h"

namespace vantory::commands {

// The longest line kept, in bytes; a longer one is cut there (at a character's start) and "…" added.
inline constexpr size_t kInterfaceLogLineLimit = 2000;

// One line as logged: CR and LF become spaces (a line never forges another), cut to the limit.
std::string interface_log_line(std::string_view line);

// append_interface_log.
void attach_interface_log(ipc::BodyTable& table);

}  // namespace vantory::commands
