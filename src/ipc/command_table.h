#pragma once
// The single source of command names, modes, argument keys and kinds.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ipc/arg_kind.h"

namespace vantory::ipc {

enum class Mode {
  Sync,      // body on the main thread before the handler returns
  Async,     // body inside a task of the worker pool
  Blocking,  // task reads the arguments, body on the blocking pool
};

struct CommandSpec {
  std::string_view name;
  Mode mode;
  std::span<const ArgSpec> args;
  std::string_view label;  // Blocking only: "{label} task failed: {}"
};

// How many commands the table holds; the body table is sized by it.
inline constexpr size_t kCommandCount = 128;

std::span<const CommandSpec> command_table();
// Exact, byte-for-byte match; allocates nothing. nullopt for an unknown name.
std::optional<size_t> find_command(std::string_view name);

}  // namespace vantory::ipc
