// Processes as /proc shows them. The executable link of another user's
// process cannot be read; its short name usually can.
#include <unistd.h>

#include <array>
#include <fstream>
#include <string_view>

#include "platform/desktop_windows.h"

namespace vantory::platform {
namespace {

class ProcProcessTable final : public ProcessTable {
 public:
  std::optional<std::string> executable(uint32_t pid) override {
    if (pid == 0) return std::nullopt;
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::array<char, 4096> buffer{};
    ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::nullopt;
    std::string path(buffer.data(), static_cast<size_t>(n));
    // A program replaced on disk while it runs.
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
      path.resize(path.size() - deleted.size());
    }
    return path;
  }

  std::optional<std::string> command_name(uint32_t pid) override {
    if (pid == 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!in || !std::getline(in, name) || name.empty()) return std::nullopt;
    return name;
  }

  uint32_t own_pid() override { return static_cast<uint32_t>(getpid()); }
};

}  // namespace

ProcessTable& proc_process_table() {
  static ProcProcessTable table;
  return table;
}

}  // namespace vantory::platform
