#pragma once
// Which body answers which command. Each command group attaches its own
// bodies (commands/attach_all.cpp lists the groups).
#include <array>
#include <string_view>

#include "ipc/call.h"
#include "ipc/command_table.h"

namespace vantory::ipc {

class BodyTable {
 public:
  // Attaching an unknown name or attaching twice is a programming error.
  void attach(std::string_view name, Body body);
  Body find(size_t command_index) const { return bodies_[command_index]; }

 private:
  std::array<Body, kCommandCount> bodies_{};
};

}  // namespace vantory::ipc

namespace vantory::commands {
// Attaches every command group that has landed.
void attach_all(ipc::BodyTable& table);
}  // namespace vantory::commands
