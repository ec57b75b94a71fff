#pragma once
// One command call as a body sees it, and the body's signature.
#include <nlohmann/json.hpp>

#include <string>

#include "app/app_context.h"
#include "ipc/args.h"
#include "ipc/command_table.h"

namespace vantory::ipc {

struct Call {
  const CommandSpec& spec;
  Args args;
  std::string window;  // label of the calling window ("main", "mini", "dashboard")
  AppContext& app;
};

// A body returns its JSON result (null for nothing) or throws AppError.
// Record arguments are read inside the body; a bad one throws ArgumentError.
using Body = nlohmann::json (*)(Call&);

// Thrown by a body that must not be answered (restart_app).
struct NoReply {};

// Thrown by a body whose failure is a message of its own rather than an
// AppError text (the developer commands, the shell's own commands).
struct ErrorText {
  std::string text;
};

}  // namespace vantory::ipc
