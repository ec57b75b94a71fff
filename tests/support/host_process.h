#pragma once
// Drives a real vantory-host over its JSON-lines protocol, for black-box tests.
// Each HostProcess gets its own data folder (LOCALAPPDATA) unless given one.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantory::test {

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct HostReply {
  bool ok = false;
  nlohmann::json value;  // when ok
  std::string error;     // when not ok
};

class HostProcess {
 public:
  // Starts vantory-host with LOCALAPPDATA=data_dir and extra arguments and environment.
  explicit HostProcess(std::filesystem::path data_dir, std::vector<std::string> args = {},
                       std::map<std::string, std::string> env = {});
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // Sends one call and waits for its reply (events seen meanwhile are kept).
  HostReply call(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object(),
                 const std::string& window = "main");
  // Sends a raw request line; returns its id's reply.
  HostReply send_raw(nlohmann::json request);
  // Waits up to timeout_ms for an event with this name.
  std::optional<nlohmann::json> wait_event(const std::string& name, int timeout_ms = 5000);
  // Closes standard input and waits; returns the exit code.
  int finish();
  // Kills the process with SIGKILL and reaps it.
  void kill_hard();
  // Everything the host wrote to standard error so far (after finish: all of it).
  std::string stderr_text() const;
  // The process id, for measuring it from outside (benchmarks).
  int pid() const { return pid_; }

  // Runs vantory-host to completion on the given input; returns exit code, stdout, stderr.
  struct RunResult {
    int exit_code;
    std::string out;
    std::string err;
  };
  static RunResult run_once(const std::filesystem::path& data_dir, const std::string& input,
                            std::vector<std::string> args = {}, std::map<std::string, std::string> env = {});

 private:
  // The next protocol line; none when the host closed its output or after timeout_ms
  // (kUntilAnswered: no time limit).
  static constexpr int kUntilAnswered = -1;
  std::optional<nlohmann::json> read_line(int timeout_ms);
  int pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  std::filesystem::path err_file_;
  std::string buffer_;
  std::vector<nlohmann::json> events_;
  std::map<int64_t, HostReply> early_replies_;
  int64_t next_id_ = 1;
  bool finished_ = false;
};

}  // namespace vantory::test
