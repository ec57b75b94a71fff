/*
 * Takes a level and a line from the interface, cleans the line and hands it to the app's log. Both
 * levels share the same cleaning, and any level but "warn" and "error" is refused.
 */
#include "commands/interface_log.h"

#include <fmt/format.h>

#include "app/app_error.h"
#include "app/log.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json append_interface_log(ipc::Call& call) {
  std::string level = call.args.text("level");
  std::string line = interface_log_line(call.args.text("line"));
  if (level == "warn") {
    log::info_line(line);
  } else if (level == "error") {
    log::error_line(line);
  } else {
    throw AppError::validation(fmt::format("Unknown log level {}", level));
  }
  return nullptr;
}

}  // namespace

std::string interface_log_line(std::string_view line) {
  // One byte past the limit is kept: it shows that the line was too long and lets the loop below
  // look at out[cut].
  std::string out(line.substr(0, kInterfaceLogLineLimit + 1));
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (out.size() <= kInterfaceLogLineLimit) return out;
  // Back to the start of the character the limit falls in (continuation bytes are 10xxxxxx).
  size_t cut = kInterfaceLogLineLimit;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  // The mark comes on top of the limit, so a cut line can be slightly longer than it.
  out.resize(cut);
  return out + "…";
}

void attach_interface_log(ipc::BodyTable& table) { table.attach("append_interface_log", append_interface_log); }

}  // namespace vantory::commands
