/*
 * Files each body under its command's table index and throws, storing nothing, for an unknown name
 * or a second attach.
 */
#include "ipc/body_table.h"

#include <stdexcept>
#include <string>

namespace vantory::ipc {

void BodyTable::attach(std::string_view name, Body body) {
  auto index = find_command(name);
  if (!index) throw std::logic_error("attaching unknown command " + std::string(name));
  if (bodies_[*index]) throw std::logic_error("command attached twice: " + std::string(name));
  bodies_[*index] = body;
}

}  // namespace vantory::ipc
